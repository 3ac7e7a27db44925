// ESLint over the web client (app/) and the landing page (site/): `make lint`, and a test of
// `make test`. The configuration itself is built in tests/lint/config.mjs, for this tree or a
// copy of it: ESLint's recommended rules and two of our own.
//
// The page's scripts share one scope, in the order of index.html (tests/lint/scope.mjs): each
// file's globals are the names the others declare, a top-level name that another file uses
// counts as used, and a top-level name declared by two files is an error in both (shared-scope).
// The service worker (app/sw.js) and the landing page's script have scopes of their own.
//
// escaped-markup (tests/lint/markup.mjs): markup is a template literal whose text holds a tag,
// wherever it stands, a value assigned to innerHTML or passed to insertAdjacentHTML, whatever a
// function returns that returns such a template somewhere, and a property named html or ending
// in Html. Every value in it is one of these forms, or an error:
//   esc(…)                  the escaped value
//   numbers and flags       literals, arithmetic, comparisons, .length, .toFixed(), Number(),
//                           Math.…(), the index of an array callback
//   our own texts           string literals, U(key), a NAME in capitals (two letters or more: the
//                           content's and each file's constant tables) and what is read from it,
//                           L(a, b) and tr(x) of our own texts
//   encodeURIComponent(…)   inside a quoted attribute
//   markup                  a template literal with a tag (checked where it stands), a call of a
//                           function whose every return value is allowed, the join of a list of
//                           allowed values (an array literal, .map(f) with f returning allowed
//                           values, a list built by push), a property named html or …Html (every
//                           value written to one is checked where it is written)
//   objects                 an object literal of allowed values, and the parts of an allowed
//                           value (its members, destructuring)
//   composed                a ? b : c, a && b, a || b, a ?? b, a + b, await of an allowed call, a
//                           text method (replace, trim, slice, case) of an allowed value; a local
//                           name whose every assigned value is allowed; a parameter to which every
//                           call of its function, in any file, passes an allowed value; the
//                           element of a list of allowed values, in an array callback or a for-of
// Where markup from elsewhere is meant (the landing page's own lists), an eslint-disable comment
// on that line says so, and a disable comment that no longer disables anything is an error.
import { lintConfig } from './tests/lint/config.mjs';

export default lintConfig(import.meta.dirname);
