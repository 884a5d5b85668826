// this: the element array. What the searches read besides the HTML, for the elements from start on, in
// one string (one value crosses the pipe far faster than thousands; see SummaryText): per element its
// kind bits, tag name ('=' when it is the one of the element before) and title, then by kind the input's
// type, name and value, the link's name, target and outer text, or the option's value and text.
(function(start, count) {
  const end = Math.min(this.length, start + count);
  let out = '';
  let lastTag = null;
  const put = (v) => (v === undefined || v === null ? '-' : (v = String(v), v.length + ':' + v));
  for (let i = start; i < end; i++) {
    const e = this[i];
    try {
      const tag = e.tagName;
      const named = tag === lastTag && i > start ? '=' : put(tag);
      lastTag = tag;
      if (tag === 'INPUT' && e instanceof HTMLInputElement) {
        out += '3' + named + put(e.title) + put(e.type) + put(e.name) + put(e.value);
      } else if (tag === 'A' && e instanceof HTMLAnchorElement) {
        out += '5' + named + put(e.title) + put(e.name) + put(e.href) + put(e.outerText);
      } else if (tag === 'OPTION' && e instanceof HTMLOptionElement) {
        out += '9' + named + put(e.title) + put(e.value) + put(e.text);
      } else {
        out += (e instanceof HTMLElement ? '1' : '0') + named + put(e.title);
      }
    } catch (x) {
      lastTag = undefined;
      out += 'x';
    }
  }
  return out;
})
