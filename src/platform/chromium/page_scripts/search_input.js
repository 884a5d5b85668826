// this: the document. The input search (find_input.js) and its actions (act.js) in one request, as
// search_and_act.js does them. It runs in the library (embed.cmake), where the other page functions are
// in reach by their names.
(function(on, patterns, actions) {
  return searchAndAct.call(this, () => findInput.call(this, wildcardMatch, on, patterns), act, actions);
})
