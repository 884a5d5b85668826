// this: the element array. One field of the elements from start on, as strings, or null where the field
// cannot be read; "kind" gives which interfaces an element answers to, as bits.
(function(start, count, field) {
  const end = Math.min(this.length, start + count);
  const out = new Array(end - start);
  for (let i = start; i < end; i++) {
    const e = this[i];
    let v = null;
    try {
      if (field === 'kind') {
        v = (e instanceof HTMLElement ? 1 : 0) | (e instanceof HTMLInputElement ? 2 : 0) |
            (e instanceof HTMLAnchorElement ? 4 : 0) | (e instanceof HTMLOptionElement ? 8 : 0);
      } else {
        v = e[field];
        v = v === undefined || v === null ? null : String(v);
      }
    } catch (x) {
      v = null;
    }
    out[i - start] = v;
  }
  return out;
})
