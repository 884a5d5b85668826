// this: the document. Its address.
(function() { return String(this.URL); })
