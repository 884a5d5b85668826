// this: the document. What the page shows its reader, as records of counted values (as read_summary.js
// writes them, so that no text needs escaping and no page's JSON methods are involved): 't' and the
// visible text, its lines without the empty ones, at most 2000 characters; per visible element with a role, aria-live, class or id and visible text 'm'
// and those four attributes and the text; per visible input 'f', its type and name, and '1' when it is
// empty, '0' when not (its value never leaves the page). Texts have their white space run together and
// are cut at 200 characters; at most 5000 marked elements are looked at, 300 told, and 100 inputs.
(function() {
  const cut = (text) => Array.from(String(text || '').replace(/\s+/g, ' ').trim()).slice(0, 200).join('');
  const put = (v) => (v = String(v === undefined || v === null ? '' : v), v.length + ':' + v);
  const shown = (e) => {
    if (typeof e.checkVisibility === 'function') {
      return e.checkVisibility({opacityProperty: true, visibilityProperty: true, checkOpacity: true,
                                checkVisibilityCSS: true});
    }
    if (e.getClientRects().length === 0) return false;
    const style = getComputedStyle(e);
    return style.visibility !== 'hidden' && style.opacity !== '0';
  };
  const body = this.body || this.documentElement;
  if (!body) return '';
  const lines = [];
  let length = 0;
  for (const line of String(body.innerText || '').split('\n')) {
    const text = cut(line);
    if (text && length < 2000) {
      lines.push(text);
      length += text.length + 1;
    }
  }
  let out = 't' + put(Array.from(lines.join('\n')).slice(0, 2000).join(''));
  let looked = 0;
  let told = 0;
  for (const e of body.querySelectorAll('[role],[aria-live],[class],[id]')) {
    if (++looked > 5000 || told >= 300) break;
    try {
      if (!(e instanceof HTMLElement) || !String(e.textContent).trim() || !shown(e)) continue;
      const text = cut(e.innerText);
      if (!text) continue;
      out += 'm' + put(e.getAttribute('role')) + put(e.getAttribute('aria-live')) +
             put(e.getAttribute('class')) + put(e.getAttribute('id')) + put(text);
      told++;
    } catch (x) {
    }
  }
  let fields = 0;
  for (const e of body.querySelectorAll('input')) {
    if (fields >= 100) break;
    try {
      if (!shown(e)) continue;
      out += 'f' + put(e.type) + put(e.name) + (e.value === '' ? '1' : '0');
      fields++;
    } catch (x) {
    }
  }
  return out;
})
