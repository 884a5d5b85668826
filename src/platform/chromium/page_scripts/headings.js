// this: the document. The text of its first h1 and of its first h2, one a line, each as the page shows it
// and at most 200 characters long; an empty line for one it lacks.
(function() {
    const text = (selector) => {
        const heading = this.querySelector(selector);
        return heading ? String(heading.innerText || heading.textContent).trim().slice(0, 200) : "";
    };
    return text("h1") + "\n" + text("h2");
})
