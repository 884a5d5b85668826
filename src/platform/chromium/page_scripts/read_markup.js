// this: the element array. The outer and inner HTML of every element without repeating any: the
// document's markup once, as the page serialises it, and where each element's start tag, content and end
// tag lie in it. The places come from one walk over the elements that follows the markup as it goes and
// gives up, answering '', wherever the two part; the texts are then read one element at a time. Between
// two tags of an ordinary element there are only texts, whose '<' are escaped, and comments, so the next
// '<' that does not open a comment starts the next child or the end tag; the children of script, style
// and the like are raw text and are followed node by node. The answer: the element count, then per
// element ' ' and either '.' (not in the document now), nothing (the same as the element before) or
// 'd,s,c,e' (start after the previous element's start, start tag, content and end tag lengths, in UTF-16
// units), then '|' and the markup.
(function() {
  const list = this;
  const n = list.length;
  const root = document.documentElement;
  const HTML = 'http://www.w3.org/1999/xhtml';
  const SVG = 'http://www.w3.org/2000/svg';
  const MATHML = 'http://www.w3.org/1998/Math/MathML';
  const VOID = new Set(['area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame', 'hr', 'img',
                        'input', 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr']);
  const RAW = new Set(['style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'plaintext', 'noscript']);
  const markup = root ? root.outerHTML : '';
  const outerStart = new Int32Array(n).fill(-1);
  const innerStart = new Int32Array(n);
  const innerEnd = new Int32Array(n);
  const outerEnd = new Int32Array(n);
  // The walk meets the elements in the list's order unless the page has changed since.
  let where = null;
  let expected = 0;
  const indexOf = (e) => {
    if (expected < n && list[expected] === e) return expected++;
    if (where === null) {
      where = new Map();
      for (let i = 0; i < n; i++) where.set(list[i], i);
    }
    const i = where.get(e);
    return i === undefined ? -1 : i;
  };
  const apart = new Error('the markup and the tree part');
  let at = 0;
  // Past texts and comments to the next tag.
  const toTag = () => {
    for (;;) {
      const k = markup.indexOf('<', at);
      if (k < 0) throw apart;
      if (markup.startsWith('<!--', k)) {
        const end = markup.indexOf('-->', k + 4);
        if (end < 0) throw apart;
        at = end + 3;
      } else {
        at = k;
        return;
      }
    }
  };
  const open = (e) => {
    const ns = e.namespaceURI;
    const name = e.localName;
    const tag = ns === HTML || ns === SVG || ns === MATHML ? name : e.tagName;
    const after = markup.charCodeAt(at + 1 + tag.length);
    if (markup.charCodeAt(at) !== 60 || !markup.startsWith(tag, at + 1) || (after !== 32 && after !== 62)) {
      throw apart;
    }
    const end = markup.indexOf('>', at + 1 + tag.length);
    if (end < 0) throw apart;
    const i = indexOf(e);
    if (i >= 0) {
      outerStart[i] = at;
      innerStart[i] = end + 1;
    }
    at = end + 1;
    const html = ns === HTML;
    const leaf = html && VOID.has(name);
    const raw = html && RAW.has(name);
    const next = leaf ? null : raw ? e.firstChild : (html && name === 'template' ? e.content : e).firstElementChild;
    return {i, tag, leaf, raw, next};
  };
  const close = (frame) => {
    if (!frame.leaf && !frame.raw) toTag();
    if (frame.i >= 0) innerEnd[frame.i] = at;
    if (!frame.leaf) {
      const tag = frame.tag;
      if (markup.charCodeAt(at) !== 60 || markup.charCodeAt(at + 1) !== 47 || !markup.startsWith(tag, at + 2) ||
          markup.charCodeAt(at + 2 + tag.length) !== 62) throw apart;
      at += tag.length + 3;
    }
    if (frame.i >= 0) outerEnd[frame.i] = at;
  };
  try {
    if (root) {
      const stack = [];
      let frame = open(root);
      for (;;) {
        const node = frame.next;
        if (node === null) {
          close(frame);
          if (stack.length === 0) break;
          frame = stack.pop();
          continue;
        }
        if (!frame.raw) {
          frame.next = node.nextElementSibling;
          toTag();
          stack.push(frame);
          frame = open(node);
          continue;
        }
        frame.next = node.nextSibling;
        switch (node.nodeType) {
        case 1:
          stack.push(frame);
          frame = open(node);
          break;
        case 3:
          if (!markup.startsWith(node.data, at)) throw apart;
          at += node.data.length;
          break;
        case 8:
          if (!markup.startsWith('<!--', at)) throw apart;
          at += node.data.length + 7;
          break;
        default: throw apart;
        }
      }
      if (at !== markup.length) throw apart;
    }
  } catch (x) {
    return '';
  }
  const out = [];
  let last = 0;
  let previous = '';
  for (let i = 0; i < n; i++) {
    if (outerStart[i] < 0) {
      out.push('.');
      previous = '.';
      continue;
    }
    const entry = (outerStart[i] - last) + ',' + (innerStart[i] - outerStart[i]) + ',' +
        (innerEnd[i] - innerStart[i]) + ',' + (outerEnd[i] - innerEnd[i]);
    out.push(entry === previous ? '' : entry);
    previous = entry;
    last = outerStart[i];
  }
  return n + (n > 0 ? ' ' + out.join(' ') : '') + '|' + markup;
})
