#pragma once

// The functions the document model runs in the page. Each is called on a remote object (the document or
// the element array) with its values as call arguments, so no text of ours or the page's is ever pasted
// into a script.
namespace chromium::scripts {

// this: the document. The element list in document order, a parent before its descendants.
inline constexpr const char* kAllElements = R"(function() {
  const all = this.all;
  const n = all.length;
  const list = new Array(n);
  for (let i = 0; i < n; i++) list[i] = all[i];
  return list;
})";

inline constexpr const char* kTitle = "function() { return String(this.title); }";
inline constexpr const char* kDocumentUrl = "function() { return String(this.URL); }";

inline constexpr const char* kLength = "function() { return this.length; }";

// this: the element array. One field of the elements from start on, as strings, or null where the field
// cannot be read; "kind" gives which interfaces an element answers to, as bits.
inline constexpr const char* kReadField = R"(function(start, count, field) {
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
})";

// this: the element array. What the searches read besides the HTML, for the elements from start on, in
// one string (one value crosses the pipe far faster than thousands; see SummaryText): per element its
// kind bits, tag name ('=' when it is the one of the element before) and title, then by kind the input's type, name and value, the link's name, target
// and outer text, or the option's value and text.
inline constexpr const char* kReadSummary = R"(function(start, count) {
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
})";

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
inline constexpr const char* kReadMarkup = R"(function() {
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
})";

// this: the element array. An action on one element, as a person using the page would cause it: values
// go in through the native setters and the events that typing or clicking fires follow. A click answers
// "navigates" when it sent the page to another document; a form's submission begins in a task of its
// own, so that answer waits for the tasks the click queued.
inline constexpr const char* kAct = R"(function(index, action, value) {
  const e = this[index];
  if (!e || !e.isConnected) return false;
  const fire = (target) => {
    target.dispatchEvent(new Event('input', {bubbles: true}));
    target.dispatchEvent(new Event('change', {bubbles: true}));
  };
  const setter = (type, name) => Object.getOwnPropertyDescriptor(type.prototype, name).set;
  switch (action) {
  case 'click': {
    const history = window.navigation;
    if (!history) { e.click(); return true; }
    let leaving = null;
    const seen = (event) => { if (!event.destination.sameDocument) leaving = event; };
    history.addEventListener('navigate', seen);
    e.click();
    return new Promise((resolve) => setTimeout(() => {
      history.removeEventListener('navigate', seen);
      resolve(leaving && !leaving.defaultPrevented ? 'navigates' : true);
    }, 0));
  }
  case 'focus': e.focus(); return true;
  case 'select': e.focus(); e.select(); return true;
  case 'value': setter(HTMLInputElement, 'value').call(e, value); fire(e); return true;
  case 'checked': {
    const before = e.checked;
    setter(HTMLInputElement, 'checked').call(e, value);
    if (before !== e.checked) fire(e);
    return true;
  }
  case 'selected': {
    const before = e.selected;
    setter(HTMLOptionElement, 'selected').call(e, value);
    const list = e.closest('select');
    if (list && before !== e.selected) fire(list);
    return true;
  }
  }
  return false;
})";

}  // namespace chromium::scripts
