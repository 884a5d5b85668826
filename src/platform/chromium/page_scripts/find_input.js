// this: the document. The first input in document order whose type, name and value pass the criteria
// that are on, as the walk over the element list would find it: an HTML element whose tag name is
// "input" in any ASCII case and that is an input, its fields read as the list reads them (one that cannot
// be read is empty), each pattern (UTF-8 bytes) matched by match (wildcard_match.js) without regard to
// ASCII case. The answer is an array holding the input, or an empty one.
(function(match, on, patterns) {
  const fields = ['type', 'name', 'value'];
  const read = (e, field) => {
    try {
      const v = e[field];
      return v === undefined || v === null ? '' : String(v);
    } catch (x) {
      return '';
    }
  };
  // The ASCII letters a pattern begins with, before its first '*', '?' or other byte: a text that does not
  // begin with them (folded) fails, and most fail there, before the matcher encodes them.
  const leads = patterns.map((bytes) => {
    let lead = '';
    for (const b of bytes || []) {
      if (b === 0 || b === 42 || b === 63 || b >= 128) break;
      lead += String.fromCharCode(b >= 65 && b <= 90 ? b + 32 : b);
    }
    return lead;
  });
  // The browser passes over the rest of the page natively: its own list of the elements named input, in
  // document order, or, where a criterion begins with letters, its selector engine's inputs whose attribute
  // begins with them in any ASCII case ('i'), a list that holds at least every input that can pass. Only
  // the name can always be asked so: the value read is the input's current one, not its attribute, and a
  // type that is missing or unknown reads "text", so a type lead that "text" begins with cannot be asked
  // of the attribute. Every candidate is still held to the rules below.
  const asked = [];
  if (on[1] && leads[1] !== '') asked.push(`[name^="${CSS.escape(leads[1])}" i]`);
  if (on[0] && leads[0] !== '' && !'text'.startsWith(leads[0])) {
    asked.push(`[type^="${CSS.escape(leads[0])}" i]`);
  }
  const begins = (t, lead) => {
    if (t.length < lead.length) return false;
    for (let i = 0; i < lead.length; i++) {
      const c = t.charCodeAt(i);
      if ((c >= 65 && c <= 90 ? c + 32 : c) !== lead.charCodeAt(i)) return false;
    }
    return true;
  };
  const passes = (e, k) => {
    if (!on[k]) return true;
    const t = read(e, fields[k]);
    return begins(t, leads[k]) && match(patterns[k], t, true);
  };
  const accepts = (e) =>
    // An input of SVG or MathML is in the list too, and no input of the page.
    e instanceof HTMLInputElement &&
    // One with a prefix ("x:input") is left out, as the walk leaves it out for its tag name; the selector
    // engine, unlike the list, finds it.
    e.prefix === null &&
    // Reading a field has no effect on the page, so one whose criterion is off is not read at all.
    passes(e, 0) && passes(e, 1) && passes(e, 2);
  let all = this.getElementsByTagName('input');
  let from = 0;
  if (asked.length > 0) {
    // The engine's first answer stops where it is found, and is most often the input; the list of them
    // all is made only when it is not, since making it passes over the whole page.
    const selector = 'input' + asked.join('');
    const first = this.querySelector(selector);
    if (first === null) return [];
    if (accepts(first)) return [first];
    all = this.querySelectorAll(selector);
    from = 1;
  }
  for (let i = from; ; i++) {
    const e = all[i];
    if (e === undefined || e === null) break;
    if (accepts(e)) return [e];
  }
  return [];
})
