'use strict';
// The one way the web client and the landing page make markup: the tag html`…`. The text of the
// template is ours, written in the source; every value put into it is escaped, unless it is markup
// that html made itself (a list gives its elements, each by the same rule; null, undefined and
// false give nothing). Markup is an object that only html makes, so no value from the server or
// from the user can pass for one: a text of the server is text wherever it goes.
//
// Every place that turns text into markup (innerHTML, insertAdjacentHTML and the others) is given
// an html`…` template as it stands, which the lint rule escaped-markup checks; it also checks that
// a value inside a tag stands in a quoted attribute, where escaping is enough.
//
// Loaded first of all the page's scripts, so that the course content can write its markup with
// it too; needs nothing else.

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

// A value as text in markup: null and undefined give the empty text.
function esc(v) {
  return v == null ? '' : String(v).replace(/[&<>"']/g, (c) => ESC[c]);
}

const html = (() => {
  // Markup is an instance of this class, which only html can make: its text is a private field,
  // which no copy of the object and no object of the server has. An instance costs no more to make
  // than a plain object, and a page of long tables makes hundreds of thousands.
  const ours = {};
  class Markup {
    #text;
    constructor(key, text) {
      if (key !== ours) throw new TypeError('markup is made by html`…` alone');
      this.#text = text;
      Object.freeze(this);
    }
    toString() {
      return this.#text;
    }
    static made(v) {
      return typeof v === 'object' && v !== null && #text in v;
    }
  }
  const part = (v) => {
    if (v == null || v === false) return '';
    if (Markup.made(v)) return v.toString();
    if (Array.isArray(v)) return v.map(part).join('');
    return esc(v);
  };
  return (strings, ...values) => {
    let text = strings[0];
    for (let i = 0; i < values.length; i++) text += part(values[i]) + strings[i + 1];
    return new Markup(ours, text);
  };
})();
