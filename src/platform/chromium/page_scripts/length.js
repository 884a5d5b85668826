// this: an array. How many items it holds, for an array whose description does not say.
(function() { return this.length; })
