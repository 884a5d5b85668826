// this: the document. The element list in document order, a parent before its descendants.
(function() {
  const all = this.all;
  const n = all.length;
  const list = new Array(n);
  for (let i = 0; i < n; i++) list[i] = all[i];
  return list;
})
