// this: the document. A plain walk standing in for the launcher's element search in the page until it
// has one, with its arguments: the first HTML element in document.all whose tag name, outer HTML, inner
// HTML and title pass the criteria that are on (on: 4 switches; patterns: 4 arrays of UTF-8 bytes, already
// lower-cased when case is ignored; mode: [exact, wildcard, keepCase]). Returns [element] or [].
(function(match, on, patterns, mode) {
  const [exact, wildcard, keepCase] = mode;
  const all = this.all;
  const n = all.length;
  const fields = ['tagName', 'outerHTML', 'innerHTML', 'title'];
  const decoder = new TextDecoder();
  const texts = patterns.map((p) => decoder.decode(new Uint8Array(p)));
  const lower = (text) => text.replace(/[A-Z]+/g, (c) => c.toLowerCase());
  const passes = (k, text) => {
    // Wildcard mode ignores ASCII case whatever keepCase says, so the matcher folds instead.
    if (!exact && wildcard) return match(patterns[k], text, true);
    const t = keepCase ? text : lower(text);
    return exact ? t === texts[k] : t.includes(texts[k]);
  };
  for (let i = 0; i < n; i++) {
    const e = all[i];
    if (!(e instanceof HTMLElement)) continue;
    let ok = true;
    for (let k = 0; k < 4 && ok; k++) {
      if (on[k]) ok = passes(k, String(e[fields[k]] ?? ''));
    }
    if (ok) return [e];
  }
  return [];
})
