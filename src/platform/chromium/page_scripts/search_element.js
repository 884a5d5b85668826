// this: the document. The element search (find_element.js) and its actions (act.js) in one request, as
// search_and_act.js does them. It runs in the library (embed.cmake), where the other page functions are
// in reach by their names.
(function(on, patterns, mode, actions) {
  return searchAndAct.call(this, () => findElement.call(this, wildcardMatch, htmlPrefix, on, patterns, mode),
                           act, actions);
})
