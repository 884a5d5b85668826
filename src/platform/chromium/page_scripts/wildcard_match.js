// this: unused. Whether the wildcard pattern matches the start of the text, decided step for step as
// browser::WildcardMatchWith decides it, so that a search run in the page answers as the launcher's own
// would: on UTF-8 bytes, each ending at its first zero byte, 'a' to 'z' folded only when noCase. Pattern
// and text are arrays of byte values or strings; a string is encoded as the launcher reads a page's text
// (an unpaired surrogate as U+FFFD). A pattern without '*' never looks past as many bytes of the text as
// it has, and a string of at least one more unit than that encodes to those bytes, so only that much of a
// long text is encoded; the unit more keeps a surrogate pair at the cut from turning into U+FFFD too soon.
(function wildcardMatch(pattern, text, noCase) {
  const bytes = (v, limit) => {
    let b = v;
    if (typeof v === 'string') {
      // The UTF-8 bytes through a string of one unit a byte: the arrays of TextEncoder, which may be the
      // page's, cannot be read from a sandbox of Firefox's.
      const s = limit >= 0 && v.length > limit ? v.slice(0, limit) : v;
      const units = unescape(encodeURIComponent(s.toWellFormed()));
      b = new Array(units.length);
      for (let i = 0; i < units.length; i++) b[i] = units.charCodeAt(i);
    } else if (v === undefined || v === null) {
      b = [];
    }
    const zero = b.indexOf(0);
    return zero < 0 ? b : b.slice(0, zero);
  };
  const p = bytes(pattern, -1);
  const m = p.length;
  const t = bytes(text, p.indexOf(42) < 0 ? m + 1 : -1);
  const n = t.length;
  const fold = noCase ? (c) => (c >= 97 && c <= 122 ? c - 32 : c) : (c) => c;
  let i = 0;
  let j = 0;
  let starNext = 0;
  let textRetry = 0;
  while (i < n && j < m && p[j] !== 42) {
    if (p[j] !== 63 && fold(p[j]) !== fold(t[i])) return false;
    ++i;
    ++j;
  }
  while (i < n && j < m) {
    if (p[j] === 42) {
      ++j;
      if (j === m) return true;
      starNext = j;
      textRetry = i + 1;
    } else if (p[j] === 63 || fold(p[j]) === fold(t[i])) {
      ++i;
      ++j;
    } else {
      j = starNext;
      i = textRetry;
      ++textRetry;
    }
  }
  while (j < m && p[j] === 42) ++j;
  return j === m;
})
