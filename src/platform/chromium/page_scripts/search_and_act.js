// this: the document. A whole search in one request: find() answers [element] or [], as the walk over the
// element list would find it; each action ([name, value] for act.js) is then done in turn on what was
// found, whatever the others did. The answer is false when nothing was found, "navigates" when the click
// sent the page to another document, and true otherwise.
(function(find, act, actions) {
  const found = find();
  if (found.length === 0) return false;
  for (const [name, value] of actions) {
    let done;
    try {
      done = act.call(found, 0, name, value);
    } catch (x) {
      continue;
    }
    // Only a click answers later, and it is always the last action.
    if (done && typeof done.then === 'function') {
      return done.then((v) => (v === 'navigates' ? v : true), () => true);
    }
  }
  return true;
})
