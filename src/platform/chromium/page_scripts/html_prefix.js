// this: unused. The first limit UTF-16 units of the element's outer HTML (outer true) or inner HTML, the
// same units as element.outerHTML or element.innerHTML would begin with, built without serialising the
// rest of the subtree: each element's tags come from a childless copy of it, serialised by the browser,
// and each text or comment from a childless element of its parent's kind holding a copy of it, so the
// browser's own escaping and raw-text rules apply. The copies of elements are made in a document of
// their own, where no image loads and no custom element's constructor runs; the text holders live in the
// page's document, as whether a noscript's text is raw depends on it. Reading has no effect on the page.
(function htmlPrefix(element, outer, limit) {
  // An element with no element inside and little text costs the browser less to serialise whole than a
  // copy of it costs; its attributes are its own, however long. A template's content is elsewhere.
  if (element.firstElementChild === null && element.localName !== 'template') {
    const small = limit + 1024;
    let size = 0;
    for (let node = element.firstChild; node !== null && size <= small; node = node.nextSibling) {
      size += node.nodeType === 3 || node.nodeType === 8 ? node.data.length : small + 1;
    }
    if (size <= small) {
      const whole = outer ? element.outerHTML : element.innerHTML;
      return whole.length > limit ? whole.slice(0, limit) : whole;
    }
  }
  const HTML = 'http://www.w3.org/1999/xhtml';
  let shared = htmlPrefix.shared;
  if (shared === undefined) {
    shared = htmlPrefix.shared = {copies: null, holders: new Map(), plain: null};
  }
  // An element's start tag, and its end tag or null when it has none (and then no content either).
  const tags = (e) => {
    if (shared.copies === null) shared.copies = document.implementation.createHTMLDocument('');
    const html = shared.copies.importNode(e, false).outerHTML;
    let nameEnd = html.indexOf(' ');
    const close = html.indexOf('>');
    if (nameEnd < 0 || close < nameEnd) nameEnd = close;
    const end = '</' + html.slice(1, nameEnd) + '>';
    if (html.length >= nameEnd + 1 + end.length && html.endsWith(end)) {
      return [html.slice(0, html.length - end.length), end];
    }
    return [html, null];
  };
  // A childless element that serialises a text the way a child of parent is serialised. Custom element
  // names hold a '-' and are never raw text, so no constructor of the page's is ever run here.
  const holderFor = (parent) => {
    if (parent === null || parent.nodeType !== 1 || (parent.namespaceURI === HTML && parent.localName.includes('-'))) {
      if (shared.plain === null) shared.plain = {node: document.createElement('div'), raw: false};
      return shared.plain;
    }
    const name = parent.prefix ? parent.prefix + ':' + parent.localName : parent.localName;
    const key = parent.namespaceURI + ' ' + name;
    let holder = shared.holders.get(key);
    if (holder === undefined) {
      let node;
      try {
        node = document.createElementNS(parent.namespaceURI, name);
      } catch (x) {
        node = parent.cloneNode(false);
      }
      node.textContent = '<';
      holder = {node, raw: node.innerHTML === '<'};
      shared.holders.set(key, holder);
    }
    return holder;
  };
  const childText = (node, parent) => {
    if (node.nodeType === 3) {
      const data = node.data;
      const holder = holderFor(parent);
      if (holder.raw || !/[&<>\u00a0]/.test(data)) return data;
      holder.node.textContent = data;
      return holder.node.innerHTML;
    }
    if (node.nodeType === 8) return '<!--' + node.data + '-->';
    const holder = holderFor(parent);
    holder.node.replaceChildren(node.cloneNode(false));
    return holder.node.innerHTML;
  };
  // Template elements serialise their contents instead of their children.
  const content = (e) => (e.namespaceURI === HTML && e.localName === 'template' && e.content ? e.content : e);

  let out = '';
  const top = tags(element);
  if (outer) out = top[0];
  if (top[1] === null) return out.length > limit ? out.slice(0, limit) : out;
  // Each open element: the next child to serialise, the end tag, the parent its texts are children of.
  const stack = [];
  let frame = {next: content(element).firstChild, end: outer ? top[1] : '', parent: content(element)};
  while (out.length < limit) {
    const node = frame.next;
    if (node === null) {
      out += frame.end;
      if (stack.length === 0) break;
      frame = stack.pop();
      continue;
    }
    frame.next = node.nextSibling;
    if (node.nodeType !== 1) {
      out += childText(node, frame.parent);
      continue;
    }
    const pair = tags(node);
    out += pair[0];
    if (pair[1] !== null) {
      stack.push(frame);
      const inside = content(node);
      frame = {next: inside.firstChild, end: pair[1], parent: inside};
    }
  }
  return out.length > limit ? out.slice(0, limit) : out;
})
