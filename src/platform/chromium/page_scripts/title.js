// this: the document. Its title, as the page shows it.
(function() { return String(this.title); })
