// this: the element array. An action on one element, as a person using the page would cause it: values
// go in through the native setters and the events that typing or clicking fires follow. A click answers
// "navigates" when it sent the page to another document; a form's submission begins in a task of its
// own, so that answer waits for the tasks the click queued.
(function(index, action, value) {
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
})
