// The rule escaped-markup. Markup is made by the tag html`…` alone (app/markup.js), which escapes
// every value it is given except markup it made itself, so what the rule checks is where markup
// is made and where it goes, not where each value comes from:
// - every place that turns text into markup (innerHTML, outerHTML and srcdoc written,
//   insertAdjacentHTML, document.write and writeln, createContextualFragment, parseFromString,
//   setHTMLUnsafe, parseHTMLUnsafe) is given an html`…` template as it stands;
// - html is used as a tag only, and no local name hides it, so that the text of every template is
//   written in the source;
// - a value inside a tag stands in a quoted attribute, where escaping holds it; elsewhere in a tag
//   only our own words go (a string literal, or an html`…` template that stays inside the tag);
// - and three slips that leave a page wrong, though never unsafe: esc() inside a template (the
//   value is escaped twice), markup written as a plain string (it shows as text) and the join of
//   a list of templates (text again: the list itself is what a template takes).

const TAG = /<[a-zA-Z/!]/;
const SPECIAL = /["'<>&]/;
const SINK_PROPERTIES = new Set(['innerHTML', 'outerHTML', 'srcdoc']);
// Calls that turn one of their arguments into markup: method name -> index of that argument.
const SINK_CALLS = {
  insertAdjacentHTML: 1,
  createContextualFragment: 0,
  parseFromString: 0,
  setHTMLUnsafe: 0,
  parseHTMLUnsafe: 0,
};
const DOCUMENT_WRITES = new Set(['write', 'writeln']);

function memberName(node) {
  if (!node || node.type !== 'MemberExpression') return null;
  if (!node.computed && node.property.type === 'Identifier') return node.property.name;
  if (node.computed && node.property.type === 'Literal') return String(node.property.value);
  return null;
}

export function isHtmlTemplate(node) {
  return (
    !!node &&
    node.type === 'TaggedTemplateExpression' &&
    node.tag.type === 'Identifier' &&
    node.tag.name === 'html'
  );
}

function isFunction(node) {
  return (
    !!node &&
    (node.type === 'FunctionExpression' ||
      node.type === 'ArrowFunctionExpression' ||
      node.type === 'FunctionDeclaration')
  );
}

// The values a function written in place returns, not those of the functions inside it.
function returnedValues(fn) {
  if (fn.type === 'ArrowFunctionExpression' && fn.expression) return [fn.body];
  const out = [];
  const walk = (node) => {
    if (!node || typeof node.type !== 'string' || isFunction(node)) return;
    if (node.type === 'ReturnStatement') {
      if (node.argument) out.push(node.argument);
      return;
    }
    for (const key of Object.keys(node)) {
      if (key === 'parent') continue;
      const v = node[key];
      if (Array.isArray(v)) v.forEach(walk);
      else if (v && typeof v.type === 'string') walk(v);
    }
  };
  walk(fn.body);
  return out;
}

// The alternatives an expression may give: both branches of a choice, the right side of && (its
// left side gives false, which html drops), both sides of || and ??.
function alternatives(node) {
  if (node.type === 'ConditionalExpression') {
    return [...alternatives(node.consequent), ...alternatives(node.alternate)];
  }
  if (node.type === 'LogicalExpression') {
    const right = alternatives(node.right);
    return node.operator === '&&' ? right : [...alternatives(node.left), ...right];
  }
  return [node];
}

// Where each value of a template stands: in text, inside a tag, in a quoted attribute value or in
// a comment. The template's text is read as the browser would, from `start`; returns the place of
// each value and the place after the last text.
const TEXT = 'text';
const IN_TAG = 'tag';
const QUOTED = 'quoted';
const COMMENT = 'comment';

function places(quasi, start) {
  let state = start;
  let quote = '';
  const at = [];
  quasi.forEach((q, i) => {
    const s = q.value.cooked ?? q.value.raw;
    for (let j = 0; j < s.length; j++) {
      const c = s[j];
      if (state === TEXT) {
        if (c === '<' && s.startsWith('<!--', j)) {
          state = COMMENT;
          j += 3;
        } else if (c === '<' && (j + 1 === s.length ? i + 1 < quasi.length : /[a-zA-Z/!?]/.test(s[j + 1]))) {
          // A tag opens, also when its name is the value that follows.
          state = IN_TAG;
        }
      } else if (state === IN_TAG) {
        if (c === '"' || c === "'") {
          state = QUOTED;
          quote = c;
        } else if (c === '>') {
          state = TEXT;
        }
      } else if (state === QUOTED) {
        if (c === quote) state = IN_TAG;
      } else if (state === COMMENT && s.startsWith('-->', j)) {
        state = TEXT;
        j += 2;
      }
    }
    if (i + 1 < quasi.length) at.push(state);
  });
  return { at, end: state };
}

export const escapedMarkup = {
  meta: {
    type: 'problem',
    docs: { description: 'markup is made by html`…` alone, and goes into the page as html made it' },
    schema: [],
    messages: {
      sink:
        '`{{text}}` is turned into markup: give {{sink}} an html`…` template, which escapes ' +
        'every value it holds',
      unquoted:
        '`{{text}}` stands inside a tag outside a quoted attribute, where escaping does not hold ' +
        'it: write name="${…}", or our own words there',
      twice: '`{{text}}` is escaped twice: html`…` escapes every value itself',
      asText: '`{{text}}` is markup written as text, which html`…` shows as text: write it as html`…`',
      joined:
        '`{{text}}` joins markup into text, which html`…` shows as text: give it the list itself',
      tagOnly: 'html is a tag and nothing else: html`…`',
      hidden: 'a local name html hides the tag html`…`',
    },
  },
  create(context) {
    const sourceCode = context.sourceCode;
    const shorten = (node) => {
      const text = sourceCode.getText(node);
      return text.length > 60 ? text.slice(0, 57) + '...' : text;
    };
    const report = (node, messageId, data = {}) =>
      context.report({ node, messageId, data: { text: shorten(node), ...data } });

    const sink = (node, name) => {
      if (node && !isHtmlTemplate(node)) report(node, 'sink', { sink: name });
    };

    // Words of our own that may stand inside a tag: a literal without quotes or brackets, or a
    // template that stays inside the tag (checked from there).
    const ownInTag = (node) =>
      alternatives(node).every((v) => {
        if (v.type === 'Literal') return typeof v.value !== 'string' || !SPECIAL.test(v.value);
        return isHtmlTemplate(v) && checkTemplate(v, IN_TAG) === IN_TAG;
      });

    const joinsMarkup = (node) => {
      if (node.type !== 'CallExpression' || memberName(node.callee) !== 'join') return false;
      const list = node.callee.object;
      if (list.type !== 'CallExpression' || memberName(list.callee) !== 'map') return false;
      const fn = list.arguments[0];
      return isFunction(fn) && returnedValues(fn).some((v) => alternatives(v).some(isHtmlTemplate));
    };

    const asText = (node) =>
      (node.type === 'Literal' && typeof node.value === 'string' && TAG.test(node.value)) ||
      (node.type === 'TemplateLiteral' && TAG.test(node.quasis.map((q) => q.value.raw).join('')));

    // Checks a template's values, its text read from `start`; returns where its text ends.
    const checked = new Set();
    function checkTemplate(node, start) {
      checked.add(node);
      const { at, end } = places(node.quasi.quasis, start);
      node.quasi.expressions.forEach((e, i) => {
        if (at[i] === IN_TAG) {
          if (!ownInTag(e)) report(e, 'unquoted');
          return;
        }
        if (at[i] === QUOTED && alternatives(e).some(isHtmlTemplate)) report(e, 'unquoted');
        for (const v of alternatives(e)) {
          if (v.type === 'CallExpression' && v.callee.type === 'Identifier' && v.callee.name === 'esc') {
            report(v, 'twice');
          } else if (asText(v)) {
            report(v, 'asText');
          } else if (joinsMarkup(v)) {
            report(v, 'joined');
          }
        }
      });
      return end;
    }

    return {
      TaggedTemplateExpression(node) {
        // A template inside a tag was checked from there, by the template around it.
        if (isHtmlTemplate(node) && !checked.has(node)) checkTemplate(node, TEXT);
      },
      AssignmentExpression(node) {
        const name = memberName(node.left);
        if (!SINK_PROPERTIES.has(name)) return;
        if (node.operator !== '=') report(node, 'sink', { sink: name });
        else sink(node.right, name);
      },
      CallExpression(node) {
        const name = memberName(node.callee);
        if (Object.hasOwn(SINK_CALLS, name)) {
          sink(node.arguments[SINK_CALLS[name]], name);
        } else if (DOCUMENT_WRITES.has(name)) {
          const on = node.callee.object;
          const doc = on.type === 'Identifier' ? on.name : memberName(on);
          if (doc === 'document') node.arguments.forEach((a) => sink(a, 'document.' + name));
        }
      },
      'Program:exit'(program) {
        const global = sourceCode.getScope(program);
        const uses = [
          ...global.through.filter((r) => r.identifier.name === 'html'),
          ...(global.set.get('html')?.references ?? []),
        ];
        for (const r of uses) {
          const id = r.identifier;
          const tagged = id.parent.type === 'TaggedTemplateExpression' && id.parent.tag === id;
          const declared = r.isWrite() && r.init;
          if (!tagged && !declared) report(id, 'tagOnly');
        }
        const walk = (scope) => {
          const v = scope !== global && scope.set.get('html');
          if (v && v.defs.length) report(v.defs[0].name, 'hidden');
          scope.childScopes.forEach(walk);
        };
        walk(global);
      },
    };
  },
};
