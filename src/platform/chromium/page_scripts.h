#pragma once

// The functions the document model runs in the page. Each is called on a remote object (the document or
// the element array) with its values as call arguments, so no text of ours or the page's is ever pasted
// into a script.
namespace chromium::scripts {

// this: the document. The element list in document order, a parent before its descendants.
inline constexpr const char* kAllElements = "function() { return Array.from(this.all); }";

inline constexpr const char* kTitle = "function() { return String(this.title); }";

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

// this: the element array. What the searches of inputs, links and options read, for the elements from
// start on, in one string (one value crosses the pipe far faster than thousands): per element the count
// of values that follow, its kind bits and tag name, then by kind the input's type, name and
// value, the link's name, target and outer text, or the option's value and text.
inline constexpr const char* kReadSummary = R"(function(start, count) {
  const end = Math.min(this.length, start + count);
  const out = [];
  const text = (v) => (v === undefined || v === null ? null : String(v));
  for (let i = start; i < end; i++) {
    const e = this[i];
    try {
      const tag = e.tagName;
      if (tag === 'INPUT' && e instanceof HTMLInputElement) {
        out.push(5, 3, tag, e.type, e.name, e.value);
      } else if (tag === 'A' && e instanceof HTMLAnchorElement) {
        out.push(5, 5, tag, e.name, e.href, e.outerText);
      } else if (tag === 'OPTION' && e instanceof HTMLOptionElement) {
        out.push(4, 9, tag, e.value, e.text);
      } else if (e instanceof HTMLElement) {
        out.push(2, 1, tag);
      } else {
        out.push(2, 0, text(tag));
      }
    } catch (x) {
      out.push(1, 0);
    }
  }
  return JSON.stringify(out);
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
