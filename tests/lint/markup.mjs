// The rule escaped-markup: which values the web client may put into markup as they are, and the
// report of the others. Every screen is an HTML string: a text of the server or of the user that
// goes into it without esc() can break the page or run as script. The forms it allows, and what
// counts as markup, are listed in eslint.config.mjs. It follows what it can see: a local name to
// the values assigned to it, a parameter to the arguments of every call, a function to the
// values it returns, across the page's files (scope.mjs) as within one; what it cannot follow
// (a value behind a call of the browser, a member of a server's reply) needs esc().

const TAG = /<[a-zA-Z/!]/;
const CONSTANT = /^[A-Z][A-Z0-9_]+$/;
const MARKUP_PROPERTY = /^(html|\w+Html)$/;
// Calls whose result is a number, our own text or a text that needs no escape in a quoted
// attribute, whatever their arguments.
const SAFE_CALLS = new Set(['esc', 'U', 'Number', 'parseInt', 'parseFloat', 'encodeURIComponent']);
// Calls that return our own text when their arguments are.
const PASSING_CALLS = new Set(['L', 'tr']);
const TEXT_METHODS = new Set(['replace', 'replaceAll', 'trim', 'slice', 'toUpperCase',
  'toLowerCase']);
const LIST_METHODS = new Set(['filter', 'slice', 'sort', 'reverse', 'concat']);
// Assignments that may give a text; the others (-=, *=, …) give numbers.
const TEXT_ASSIGNMENTS = new Set(['=', '+=', '||=', '&&=', '??=']);
// Array methods whose callback takes the element and then its index.
const INDEXED = new Set(['map', 'forEach', 'filter', 'some', 'every', 'find', 'findIndex',
  'flatMap']);

export function isMarkupTemplate(node) {
  return (
    node.type === 'TemplateLiteral' && TAG.test(node.quasis.map((q) => q.value.raw).join('x'))
  );
}

function isFunction(node) {
  return (
    !!node &&
    (node.type === 'FunctionDeclaration' ||
      node.type === 'FunctionExpression' ||
      node.type === 'ArrowFunctionExpression')
  );
}

function memberName(node) {
  if (!node || node.type !== 'MemberExpression') return null;
  if (!node.computed && node.property.type === 'Identifier') return node.property.name;
  if (node.computed && node.property.type === 'Literal') return String(node.property.value);
  return null;
}

function propertyName(node) {
  if (node.computed) return node.key.type === 'Literal' ? String(node.key.value) : null;
  return node.key.type === 'Identifier' ? node.key.name : String(node.key.value);
}

function isMarkupProperty(name) {
  return name != null && MARKUP_PROPERTY.test(name);
}

function contains(node, target) {
  if (node === target) return true;
  if (!node || typeof node.type !== 'string') return false;
  return Object.keys(node).some((k) => {
    if (k === 'parent') return false;
    const v = node[k];
    return Array.isArray(v) ? v.some((c) => contains(c, target)) : contains(v, target);
  });
}

// The values a function returns, not those of the functions inside it; a bare return gives none.
export function returnedValues(fn) {
  if (fn.type === 'ArrowFunctionExpression' && fn.expression) return [fn.body];
  const out = [];
  const walk = (node) => {
    if (!node || typeof node.type !== 'string') return;
    if (node.type === 'ReturnStatement') {
      if (node.argument) out.push(node.argument);
      return;
    }
    if (isFunction(node)) return;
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

// The function of a declaration or of a `const name = (…) => …`, or null.
function functionOf(variable) {
  if (!variable || variable.defs.length !== 1) return null;
  const def = variable.defs[0];
  if (def.type === 'FunctionName') return def.node;
  if (def.type !== 'Variable' || def.parent.kind !== 'const') return null;
  return isFunction(def.node.init) ? def.node.init : null;
}

// One file's view of the allowed forms. `shared` holds what the page's other files tell: the
// names of their functions whose every return value is allowed (`functions`), and the
// parameters of this file's top-level functions to which every call, in any file, passes an
// allowed value (`params`, as "name/index"). A file outside the page has none.
export class MarkupCheck {
  constructor(sourceCode, shared = null) {
    this.sourceCode = sourceCode;
    this.shared = shared;
    this.memo = new Map();
    this.finding = new Set();
    this.assumed = new Set();
    this.found = [];
  }

  // A memo for results that may depend on themselves: while one is being found it is taken to
  // hold, which is right for a function calling itself and for a loop adding to its own total.
  // When it then does not hold, what was found meanwhile on that assumption is forgotten, to be
  // found again when asked.
  remember(key, work) {
    if (this.memo.has(key)) {
      if (this.finding.has(key)) this.assumed.add(key);
      return this.memo.get(key);
    }
    const start = this.found.length;
    this.memo.set(key, true);
    this.finding.add(key);
    const ok = work();
    this.finding.delete(key);
    this.memo.set(key, ok);
    if (!ok && this.assumed.delete(key)) {
      for (const k of this.found.splice(start)) this.memo.delete(k);
    }
    this.found.push(key);
    return ok;
  }

  variableOf(id) {
    for (let scope = this.sourceCode.getScope(id); scope; scope = scope.upper) {
      const v = scope.set.get(id.name);
      if (v) return v;
    }
    return null;
  }

  // The variable a named function is called by, or null.
  functionVariable(fn) {
    let node = fn;
    if (fn.type !== 'FunctionDeclaration') {
      const d = fn.parent;
      const named = d.type === 'VariableDeclarator' && d.init === fn && d.parent.kind === 'const';
      if (!named) return null;
      node = d;
    }
    const v = this.sourceCode.getDeclaredVariables(node).find((x) => functionOf(x) === fn);
    return v || null;
  }

  isTopLevel(variable) {
    return variable.scope.type === 'global';
  }

  functionSafe(fn) {
    return this.remember(fn, () => returnedValues(fn).every((v) => this.safe(v)));
  }

  // A function given by name or written in place: every value it returns is allowed.
  callableSafe(node) {
    if (isFunction(node)) return this.functionSafe(node);
    if (!node || node.type !== 'Identifier') return false;
    const v = this.variableOf(node);
    if (v && v.defs.length) {
      const fn = functionOf(v);
      return !!fn && this.functionSafe(fn);
    }
    return !!this.shared && this.shared.functions.has(node.name);
  }

  // A use of a named function, as the `at`th argument of its calls: a direct call passes an
  // allowed value there (or none), or the function is the callback of .map() and the like,
  // whose element is from a list of allowed values and whose index is a number.
  useSafe(id, at) {
    const parent = id.parent;
    if (parent.type === 'CallExpression' && parent.callee === id) {
      const args = parent.arguments;
      if (args.slice(0, at + 1).some((a) => a.type === 'SpreadElement')) return false;
      return at >= args.length || this.safe(args[at]);
    }
    if (parent.type === 'CallExpression' && parent.arguments[0] === id) {
      if (!INDEXED.has(memberName(parent.callee))) return false;
      return at === 1 || (at === 0 && this.elementsSafe(parent.callee.object));
    }
    return false;
  }

  // The first use of `variable` that does not pass an allowed `at`th argument, or null.
  unsafeUse(variable, at) {
    const ref = variable.references.find((r) => !r.isWrite() && !this.useSafe(r.identifier, at));
    return ref ? ref.identifier : null;
  }

  parameterSafe(def) {
    return this.remember(def.name, () => {
      const fn = def.node;
      const at = fn.params.findIndex((p) => contains(p, def.name));
      const p = fn.params[at];
      const call = fn.parent;
      // The element and the index of an array callback, destructured or not.
      if (call.type === 'CallExpression' && call.arguments.includes(fn)) {
        const method = memberName(call.callee);
        const list = method === 'from' ? call.arguments[0] : call.callee.object;
        const callback = method === 'from' ? call.arguments[1] : call.arguments[0];
        if (callback !== fn || !(INDEXED.has(method) || method === 'from')) return false;
        return at === 1 || (at === 0 && this.elementsSafe(list));
      }
      const whole = p === def.name || (p.type === 'AssignmentPattern' && p.left === def.name);
      if (!whole) return false;
      if (p.type === 'AssignmentPattern' && !this.safe(p.right)) return false;
      const named = this.functionVariable(fn);
      if (!named) return false;
      if (this.shared && this.isTopLevel(named)) {
        return this.shared.params.has(`${named.name}/${at}`);
      }
      return this.unsafeUse(named, at) === null;
    });
  }

  // Every value written to a variable allowed (or, for `elements`, every element of the list it
  // holds, pushes included).
  variableSafe(v, elements) {
    const key = `${elements ? 'elements' : 'value'}:${v.scope.block.range}:${v.name}`;
    return this.remember(key, () => this.writesSafe(v, elements));
  }

  writesSafe(v, elements) {
    if (!v.defs.length) return CONSTANT.test(v.name);
    const constant = v.defs.every((d) => d.type === 'Variable' && d.parent.kind === 'const');
    if (constant && CONSTANT.test(v.name)) return true;
    for (const def of v.defs) {
      if (def.type === 'Parameter') {
        if (elements || !this.parameterSafe(def)) return false;
        continue;
      }
      if (def.type !== 'Variable') return false;
      const loop = def.parent.parent;
      if (loop.type === 'ForOfStatement' && loop.left === def.parent) {
        if (elements || !this.elementsSafe(loop.right)) return false;
        continue;
      }
    }
    for (const ref of v.references) {
      const id = ref.identifier;
      const parent = id.parent;
      if (parent.type === 'MemberExpression' && parent.object === id) {
        // A member or an element set afterwards: `v.x = …`, `v[i] = …`, `v.push(…)`.
        const outer = parent.parent;
        if (outer.type === 'AssignmentExpression' && outer.left === parent) {
          if (!this.safe(outer.right)) return false;
        }
        const name = memberName(parent);
        if (elements && (name === 'push' || name === 'unshift') && outer.type === 'CallExpression') {
          if (!outer.arguments.every((a) => this.safe(a))) return false;
        }
      }
      if (!ref.isWrite() || !ref.writeExpr) continue;
      if (parent.type === 'VariableDeclarator' && parent.parent.parent.type === 'ForOfStatement') {
        continue;
      }
      if (parent.type === 'AssignmentExpression' && !TEXT_ASSIGNMENTS.has(parent.operator)) continue;
      // A part of a destructured value: of an allowed value, or an element of a list of them.
      const whole =
        (parent.type === 'VariableDeclarator' && parent.id === id) ||
        (parent.type === 'AssignmentExpression' && parent.left === id);
      const value = ref.writeExpr;
      if (!whole) {
        if (elements || !(this.safe(value) || this.elementsSafe(value))) return false;
        continue;
      }
      if (!(elements ? this.elementsSafe(value) : this.safe(value))) return false;
    }
    return true;
  }

  elementsSafe(node) {
    switch (node.type) {
      case 'ArrayExpression':
        return node.elements.every(
          (e) => !e || (e.type === 'SpreadElement' ? this.elementsSafe(e.argument) : this.safe(e)),
        );
      case 'Identifier': {
        const v = this.variableOf(node);
        return v ? this.variableSafe(v, true) : CONSTANT.test(node.name);
      }
      case 'MemberExpression':
        return this.safe(node);
      case 'ConditionalExpression':
        return this.elementsSafe(node.consequent) && this.elementsSafe(node.alternate);
      case 'LogicalExpression':
        return (
          (node.operator === '&&' || this.elementsSafe(node.left)) && this.elementsSafe(node.right)
        );
      case 'CallExpression': {
        const callee = node.callee;
        const method = memberName(callee);
        const on = callee.type === 'MemberExpression' && callee.object;
        if (on && on.type === 'Identifier' && on.name === 'Array' && method === 'from') {
          const [list, fn] = node.arguments;
          return fn ? this.callableSafe(fn) : this.elementsSafe(list);
        }
        if (on && on.type === 'Identifier' && on.name === 'Object') {
          return ['entries', 'keys', 'values'].includes(method) && this.safe(node.arguments[0]);
        }
        if (method === 'map' || method === 'flatMap') return this.callableSafe(node.arguments[0]);
        if (LIST_METHODS.has(method)) {
          const args = method === 'concat' ? node.arguments : [];
          return this.elementsSafe(on) && args.every((a) => this.elementsSafe(a));
        }
        return false;
      }
      default:
        return false;
    }
  }

  safe(node) {
    switch (node.type) {
      case 'Literal':
        return true;
      case 'TemplateLiteral':
        return isMarkupTemplate(node) || node.expressions.every((e) => this.safe(e));
      case 'UnaryExpression':
      case 'UpdateExpression':
        return true;
      case 'BinaryExpression':
        return node.operator !== '+' || (this.safe(node.left) && this.safe(node.right));
      case 'LogicalExpression':
        return (node.operator === '&&' || this.safe(node.left)) && this.safe(node.right);
      case 'ConditionalExpression':
        return this.safe(node.consequent) && this.safe(node.alternate);
      case 'SequenceExpression':
        return this.safe(node.expressions[node.expressions.length - 1]);
      case 'AwaitExpression':
        return node.argument.type === 'CallExpression' && this.safe(node.argument);
      case 'Identifier': {
        if (node.name === 'undefined') return true;
        const v = this.variableOf(node);
        return v ? this.variableSafe(v, false) : CONSTANT.test(node.name);
      }
      case 'MemberExpression': {
        const name = memberName(node);
        return name === 'length' || isMarkupProperty(name) || this.safe(node.object);
      }
      case 'ChainExpression':
        return this.safe(node.expression);
      case 'ObjectExpression':
        return node.properties.every(
          (p) => p.type === 'Property' && !p.method && this.safe(p.value),
        );
      case 'CallExpression':
        return this.callSafe(node);
      default:
        return false;
    }
  }

  callSafe(node) {
    const callee = node.callee;
    if (callee.type === 'Identifier') {
      if (SAFE_CALLS.has(callee.name)) return true;
      if (PASSING_CALLS.has(callee.name)) return node.arguments.every((a) => this.safe(a));
      if (callee.name === 'own') return this.safe(node.arguments[0]);
      return this.callableSafe(callee);
    }
    if (callee.type !== 'MemberExpression') return false;
    const method = memberName(callee);
    if (callee.object.type === 'Identifier' && callee.object.name === 'Math') return true;
    if (method === 'toFixed') return true;
    if (method === 'find') return this.elementsSafe(callee.object);
    if (method === 'join') {
      return this.elementsSafe(callee.object) && node.arguments.every((a) => this.safe(a));
    }
    if (TEXT_METHODS.has(method)) {
      return this.safe(callee.object) && node.arguments.every((a) => this.safe(a));
    }
    // One of a list of functions, chosen by index: [first, second][step]().
    if (callee.computed && callee.object.type === 'ArrayExpression') {
      return callee.object.elements.every((e) => e && this.callableSafe(e));
    }
    return false;
  }
}

// What the page's files tell each other (see MarkupCheck): the top-level functions whose every
// return value is allowed, and the parameters to which every call passes an allowed value. Each
// depends on the others' across the files, so both sets start whole and are narrowed together
// until they hold. `files` is a list of {name, sourceCode, functions: Map(name -> function node)}.
// Also the first call that passes a parameter a value not allowed, by "name/index", for the
// message at the parameter.
export function pageMarkup(files) {
  const shared = { functions: new Set(), params: new Set() };
  for (const f of files) {
    for (const [name, fn] of f.functions) {
      shared.functions.add(name);
      fn.params.forEach((p, i) => shared.params.add(`${name}/${i}`));
    }
  }
  // The references of each top-level name in each file: its own variable's, or those that
  // reach the shared scope.
  const uses = (f, name) => {
    const global = f.sourceCode.scopeManager.globalScope;
    const own = global.set.get(name);
    if (own && own.defs.length) return own.references.filter((r) => !r.isWrite());
    return global.through.filter((r) => r.identifier.name === name);
  };
  const unsafeCalls = {};
  for (let changed = true; changed; ) {
    changed = false;
    const checks = files.map((f) => new MarkupCheck(f.sourceCode, shared));
    files.forEach((f, k) => {
      for (const [name, fn] of f.functions) {
        if (shared.functions.has(name) && !checks[k].functionSafe(fn)) {
          shared.functions.delete(name);
          changed = true;
        }
        fn.params.forEach((p, at) => {
          const key = `${name}/${at}`;
          if (!shared.params.has(key)) return;
          for (const [j, g] of files.entries()) {
            const bad = uses(g, name).find((r) => !checks[j].useSafe(r.identifier, at));
            if (bad) {
              unsafeCalls[key] = `${g.name}:${bad.identifier.loc.start.line}`;
              shared.params.delete(key);
              changed = true;
              return;
            }
          }
        });
      }
    });
  }
  return { ...shared, unsafeCalls };
}

const HTML_SINKS = new Set(['innerHTML', 'outerHTML']);

export const escapedMarkup = {
  meta: {
    type: 'problem',
    docs: { description: 'values put into markup pass through esc() or are markup themselves' },
    schema: [
      {
        type: 'object',
        properties: {
          functions: { type: 'array', items: { type: 'string' } },
          params: { type: 'array', items: { type: 'string' } },
          unsafeCalls: { type: 'object', additionalProperties: { type: 'string' } },
        },
        additionalProperties: false,
      },
    ],
    messages: {
      value:
        '`{{text}}` goes into markup unescaped: pass it through esc() (eslint.config.mjs lists ' +
        'the forms that go in as they are)',
      parameter:
        '`{{text}}` goes into markup, and the call at {{where}} passes it a value that is not ' +
        'escaped (eslint.config.mjs lists the forms that go in as they are)',
      returned:
        'this function returns markup, and `{{text}}` unescaped beside it: pass it through esc()',
    },
  },
  create(context) {
    const sourceCode = context.sourceCode;
    const options = context.options[0];
    const check = new MarkupCheck(
      sourceCode,
      options && {
        functions: new Set(options.functions || []),
        params: new Set(options.params || []),
      },
    );
    const unsafeCalls = (options && options.unsafeCalls) || {};
    const shorten = (node) => {
      const text = sourceCode.getText(node);
      return text.length > 60 ? text.slice(0, 57) + '...' : text;
    };
    // Where a parameter's bad value comes from: the first call that passes it.
    const callOf = (node) => {
      if (node.type !== 'Identifier') return null;
      const v = check.variableOf(node);
      const def = v && v.defs.length === 1 && v.defs[0];
      if (!def || def.type !== 'Parameter') return null;
      const named = check.functionVariable(def.node);
      if (!named) return null;
      const at = def.node.params.findIndex((p) => contains(p, def.name));
      if (options && check.isTopLevel(named)) return unsafeCalls[`${named.name}/${at}`] || null;
      const use = check.unsafeUse(named, at);
      return use ? `line ${use.loc.start.line}` : null;
    };
    const report = (node, messageId) => {
      const where = messageId === 'value' ? callOf(node) : null;
      context.report({
        node,
        messageId: where ? 'parameter' : messageId,
        data: { text: shorten(node), where },
      });
    };
    const checkValue = (node) => {
      if (!check.safe(node)) report(node, 'value');
    };
    const checkFunction = (fn) => {
      const values = returnedValues(fn);
      if (!values.some(isMarkupTemplate)) return;
      for (const v of values) if (!check.safe(v)) report(v, 'returned');
    };
    return {
      TemplateLiteral(node) {
        if (isMarkupTemplate(node)) node.expressions.forEach(checkValue);
      },
      AssignmentExpression(node) {
        const name = memberName(node.left);
        if (HTML_SINKS.has(name) || isMarkupProperty(name)) checkValue(node.right);
      },
      Property(node) {
        if (node.parent.type === 'ObjectExpression' && isMarkupProperty(propertyName(node))) {
          checkValue(node.value);
        }
      },
      CallExpression(node) {
        if (memberName(node.callee) === 'insertAdjacentHTML' && node.arguments[1]) {
          checkValue(node.arguments[1]);
        }
      },
      FunctionDeclaration: checkFunction,
      FunctionExpression: checkFunction,
      ArrowFunctionExpression: checkFunction,
    };
  },
};
