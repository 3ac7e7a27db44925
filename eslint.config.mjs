// ESLint over the web client (app/) and the landing page (site/): `make lint`, and a test of
// `make test`. The configuration itself is built in tests/lint/config.mjs, for this tree or a
// copy of it: ESLint's recommended rules and two of our own.
//
// The page's scripts share one scope, in the order of index.html (tests/lint/scope.mjs): each
// file's globals are the names the others declare, a top-level name that another file uses
// counts as used, and a top-level name declared by two files is an error in both (shared-scope).
// The service worker (app/sw.js) has a scope of its own; the landing page's script knows the names
// of app/markup.js, which it loads before it.
//
// escaped-markup (tests/lint/markup.mjs): markup is made by the tag html`…` of app/markup.js alone,
// which escapes every value it is given except markup it made itself. The rule checks that every
// place that turns text into markup (innerHTML, outerHTML, srcdoc, insertAdjacentHTML,
// document.write, createContextualFragment, parseFromString, setHTMLUnsafe, parseHTMLUnsafe) is
// given an html`…` template as it stands; that html is used as a tag only and no local name hides
// it; that a value inside a tag stands in a quoted attribute (or is a literal of our own, or a
// template that stays inside the tag); and that no template holds esc() of a value, markup written
// as a string, or the join of a list of templates, which would show on the page as text.
import { lintConfig } from './tests/lint/config.mjs';

export default lintConfig(import.meta.dirname);
