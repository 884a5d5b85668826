// this: the document. The first input in document order whose type, name and value pass the criteria
// that are on, as the walk over the element list would find it: an HTML element whose tag name is
// "input" in any ASCII case and that is an input, its fields read as the list reads them (one that cannot
// be read is empty), each pattern (UTF-8 bytes) matched by match (wildcard_match.js) without regard to
// ASCII case. The answer is an array holding the input, or an empty one.
(function(match, on, patterns) {
  const all = this.all;
  const n = all.length;
  const fields = ['type', 'name', 'value'];
  const read = (e, field) => {
    try {
      const v = e[field];
      return v === undefined || v === null ? '' : String(v);
    } catch (x) {
      return '';
    }
  };
  for (let i = 0; i < n; i++) {
    const e = all[i];
    if (!(e instanceof HTMLElement) || !(e instanceof HTMLInputElement)) continue;
    const tag = read(e, 'tagName');
    if (tag !== 'INPUT' && tag.replace(/[A-Z]/g, (c) => c.toLowerCase()) !== 'input') continue;
    // Reading a field has no effect on the page, so one whose criterion is off is not read at all.
    if (fields.every((field, k) => !on[k] || match(patterns[k], read(e, field), true))) return [e];
  }
  return [];
})
