// this: the document. The first HTML element in document order whose tag name, outer HTML, inner HTML and
// title pass the criteria that are on, as the walk over the element list would find it: each text read
// as the list reads it (one that cannot be read is empty) and compared on its UTF-8 bytes, the way the
// launcher reads a page's text (an unpaired surrogate as U+FFFD), with 'A' to 'Z' folded unless case is
// kept. Each pattern is the UTF-8 bytes the launcher compares with, already folded when case is not kept.
// Exact needs the text to be the pattern; wildcard goes through match (wildcard_match.js), which ignores
// ASCII case either way; otherwise the pattern must occur in the text. Of the HTML only as much is read
// as the answer needs, through prefix (html_prefix.js). The answer is an array holding the element, or
// an empty one.
(function(match, prefix, on, patterns, mode) {
  const exact = Boolean(mode[0]);
  const wildcard = Boolean(mode[1]);
  const keepCase = Boolean(mode[2]);
  const fields = ['tagName', 'outerHTML', 'innerHTML', 'title'];
  // Long enough for a target near the start; past the largest the browser serialises the whole at once.
  const firstReach = 4096;
  const largestReach = 65536;
  const read = (e, k) => {
    try {
      const v = e[fields[k]];
      return v === undefined || v === null ? '' : String(v);
    } catch (x) {
      return '';
    }
  };
  const readPrefix = (e, k, limit) => {
    try {
      return prefix(e, k === 1, limit);
    } catch (x) {
      return read(e, k).slice(0, limit);
    }
  };
  const lowerAscii = (t) => (/[A-Z]/.test(t) ? t.replace(/[A-Z]+/g, (run) => run.toLowerCase()) : t);
  const isHigh = (c) => c >= 0xd800 && c <= 0xdbff;
  const isLow = (c) => c >= 0xdc00 && c <= 0xdfff;
  // Whether the whole text t, of p's length, encodes to p's bytes: a unit of a pair stands for itself,
  // an unpaired one for U+FFFD.
  const sameText = (t, p) => {
    for (let i = 0; i < p.length; i++) {
      const a = t.charCodeAt(i);
      const b = p.charCodeAt(i);
      if (a === b) continue;
      if (!keepCase && a >= 65 && a <= 90 && a + 32 === b) continue;
      if (b === 0xfffd && ((isHigh(a) && !isLow(t.charCodeAt(i + 1))) ||
                           (isLow(a) && !isHigh(t.charCodeAt(i - 1))))) {
        continue;
      }
      return false;
    }
    return true;
  };
  const startsFolded = (t, lead) => {
    if (t.length < lead.length) return false;
    for (let i = 0; i < lead.length; i++) {
      const a = t.charCodeAt(i);
      if ((a >= 65 && a <= 90 ? a + 32 : a) !== lead.charCodeAt(i)) return false;
    }
    return true;
  };
  // As wildcard_match.js encodes a text, with no TextEncoder.
  const bytesOf = (t) => {
    const units = unescape(encodeURIComponent(t.toWellFormed()));
    const b = new Uint8Array(units.length);
    for (let i = 0; i < b.length; i++) {
      const c = units.charCodeAt(i);
      b[i] = !keepCase && c >= 65 && c <= 90 ? c + 32 : c;
    }
    return b;
  };
  const holdsBytes = (b, p) => {
    const last = b.length - p.length;
    for (let i = 0; i <= last; i++) {
      let j = 0;
      while (j < p.length && b[i + j] === p[j]) j++;
      if (j === p.length) return true;
    }
    return false;
  };

  // Each criterion that is on: which text, how many of its units decide (Infinity: all of them), and the
  // test. A text cut short of its end must have no unit of a pair at the cut, and then a test that passes
  // on it passes on the whole text.
  const decoder = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
  const criteria = [];
  for (const k of [0, 3, 1, 2]) {
    if (!on[k]) continue;
    const bytes = Array.from(patterns[k] || []);
    let p = null;
    try {
      p = decoder.decode(new Uint8Array(bytes));
    } catch (x) {
      p = null;
    }
    if (exact) {
      // Texts read from the page are always UTF-8, so they never equal bytes that are not.
      if (p === null) return [];
      const pattern = p;
      const first = pattern.charCodeAt(0);
      criteria.push({k, reach: pattern.length + 1, first: first < 128 ? first : -1, folds: !keepCase,
                     test: (t) => t.length === pattern.length && sameText(t, pattern)});
    } else if (wildcard) {
      const zero = bytes.indexOf(0);
      const cut = zero < 0 ? bytes : bytes.slice(0, zero);
      // Nothing but '*' accepts every text.
      if (cut.every((b) => b === 42)) continue;
      // The text must begin with the pattern's ASCII bytes before its first '*' or '?': most texts fail
      // there, before the matcher encodes them.
      let lead = '';
      for (const b of cut) {
        if (b === 42 || b === 63 || b >= 128) break;
        lead += String.fromCharCode(b >= 65 && b <= 90 ? b + 32 : b);
      }
      // Without '*' the matcher looks at no more of the text than one unit past the pattern's bytes.
      criteria.push({k, reach: cut.includes(42) ? Infinity : cut.length + 1,
                     first: lead.length ? lead.charCodeAt(0) : -1, folds: true,
                     test: (t) => startsFolded(t, lead) && match(cut, t, true)});
    } else if (bytes.length === 0) {
      continue;
    } else if (p !== null) {
      const pattern = p;
      const replaced = pattern.includes('\ufffd');
      criteria.push({k, reach: Infinity, test: (t) => {
        let s = keepCase ? t : lowerAscii(t);
        if (replaced && !s.isWellFormed()) s = s.toWellFormed();
        return s.includes(pattern);
      }});
    } else {
      // Bytes that are no UTF-8 may still lie inside a character's encoding.
      const pattern = Uint8Array.from(bytes);
      criteria.push({k, reach: Infinity, test: (t) => holdsBytes(bytesOf(t), pattern)});
    }
  }
  // The tag name and title first: they are cheap, and an element that fails them needs no HTML read.
  const cost = (c) => (c.k === 0 || c.k === 3 ? 0 : c.reach);
  criteria.sort((a, b) => (cost(a) < cost(b) ? -1 : cost(a) > cost(b) ? 1 : 0));

  // The first unit of an element's HTML where the element and its first child alone say it: '<' for the
  // outer HTML and for an inner HTML that begins with an element, a comment or an instruction; -2 for an
  // inner HTML with no child at all; a text's first character where the serialiser never escapes it;
  // -1 where it takes more to know. Most elements fail there, before any of their HTML is made.
  const firstUnit = (e, k) => {
    if (k === 1) return 60;
    if (e instanceof HTMLTemplateElement) return -1;
    const child = e.firstChild;
    if (child === null) return -2;
    const type = child.nodeType;
    if (type === 1 || type === 7 || type === 8) return 60;
    if (type !== 3 || child.data.length === 0) return -1;
    const c = child.data.charCodeAt(0);
    return c === 38 || c === 60 || c === 62 || c === 0xa0 ? -1 : c;
  };
  const passes = (e, c) => {
    if (c.k === 0 || c.k === 3) return c.test(read(e, c.k));
    if (c.first >= 0) {
      let first = firstUnit(e, c.k);
      if (first === -2) return false;
      if (c.folds && first >= 65 && first <= 90) first += 32;
      if (first >= 0 && first !== c.first) return false;
    }
    if (c.reach !== Infinity) return c.test(readPrefix(e, c.k, c.reach));
    // Growing prefixes: a pass on one is a pass; a fail counts only once the prefix is the whole text.
    for (let reach = firstReach; reach <= largestReach; reach *= 4) {
      let t = readPrefix(e, c.k, reach);
      if (t.length < reach) return c.test(t);
      if (isHigh(t.charCodeAt(t.length - 1))) t = t.slice(0, -1);
      if (c.test(t)) return true;
    }
    return c.test(read(e, c.k));
  };

  const all = this.all;
  // The length of the collection is not asked: it would count every element of the page first.
  for (let i = 0; ; i++) {
    const e = all[i];
    if (e === undefined || e === null) break;
    if (!(e instanceof HTMLElement)) continue;
    let passed = true;
    for (let j = 0; j < criteria.length && passed; j++) passed = passes(e, criteria[j]);
    if (passed) return [e];
  }
  return [];
})
