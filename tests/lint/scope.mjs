// The one scope the web client's scripts share. The page loads them as classic scripts in the
// order of index.html, so a top-level name of one file is a global of every other: a name
// declared by two files replaces the first declaration or stops the later file from loading, and
// a file may use any name another declares. ESLint checks each file alone; this module reads all
// of them once, so that each file's check knows the others:
// - its globals are the names the other files declare (so no-undef finds a name declared nowhere),
// - its top-level names that another file uses count as used (so no-unused-vars finds the rest),
// - a top-level name that another file declares too is reported in both (rule shared-scope),
// - the functions of the other files that return only values allowed in markup are trusted by
//   the markup rule (markup.mjs), and so are the parameters of its own functions to which every
//   call, in any file, passes such a value.
import fs from 'node:fs';
import path from 'node:path';
import { Linter } from 'eslint';

import { pageMarkup } from './markup.mjs';

export const PARSE = { ecmaVersion: 'latest', sourceType: 'script' };

// The scripts index.html loads from its own folder, in their order.
export function pageScripts(appDir) {
  const html = fs.readFileSync(path.join(appDir, 'index.html'), 'utf8');
  return [...html.matchAll(/<script\b[^>]*\bsrc="([^":]+)"/g)].map((m) => m[1]);
}

function isFunction(node) {
  return node && (node.type === 'FunctionExpression' || node.type === 'ArrowFunctionExpression');
}

function readFile(appDir, name) {
  const linter = new Linter();
  const text = fs.readFileSync(path.join(appDir, name), 'utf8');
  const problems = linter.verify(text, { languageOptions: PARSE });
  const fatal = problems.find((p) => p.fatal);
  // A file that does not parse is reported by ESLint itself; it shares no names meanwhile.
  if (fatal) return { name, declared: new Map(), free: new Set(), functions: new Map() };
  const sourceCode = linter.getSourceCode();
  const global = sourceCode.scopeManager.globalScope;
  const declared = new Map();
  for (const v of global.variables) {
    if (!v.defs.length) continue;
    const def = v.defs[0];
    declared.set(v.name, def.type === 'Variable' ? def.parent.kind : 'const');
  }
  const free = new Set(global.through.map((r) => r.identifier.name));
  const functions = new Map();
  for (const node of sourceCode.ast.body) {
    if (node.type === 'FunctionDeclaration' && node.id) functions.set(node.id.name, node);
    if (node.type === 'VariableDeclaration' && node.kind === 'const') {
      for (const d of node.declarations) {
        if (d.id.type === 'Identifier' && isFunction(d.init)) functions.set(d.id.name, d.init);
      }
    }
  }
  return { name, declared, free, functions, sourceCode };
}

// For each script of the page: the ESLint options that place it in the shared scope.
export function sharedScope(appDir) {
  const files = pageScripts(appDir)
    .filter((name) => fs.existsSync(path.join(appDir, name)))
    .map((name) => readFile(appDir, name));
  const markup = pageMarkup(files.filter((f) => f.sourceCode));
  return files.map((f) => {
    const others = files.filter((o) => o !== f);
    const globals = {};
    const declaredBy = {};
    for (const o of others) {
      for (const [name, kind] of o.declared) {
        if (f.declared.has(name)) {
          declaredBy[name] ??= o.name;
        } else {
          globals[name] = kind === 'let' || kind === 'var' ? 'writable' : 'readonly';
        }
      }
    }
    const usedElsewhere = [...f.declared.keys()].filter((n) => others.some((o) => o.free.has(n)));
    const params = [...f.functions].flatMap(([name, fn]) => fn.params.map((_, i) => `${name}/${i}`));
    const elsewhere = others.flatMap((o) => [...o.functions.keys()]);
    return {
      name: f.name,
      declared: [...f.declared.keys()],
      globals,
      declaredBy,
      usedElsewhere,
      markup: {
        functions: elsewhere.filter((name) => markup.functions.has(name)),
        params: params.filter((key) => markup.params.has(key)),
        unsafeCalls: Object.fromEntries(
          params.filter((key) => key in markup.unsafeCalls).map((k) => [k, markup.unsafeCalls[k]]),
        ),
      },
    };
  });
}

export const sharedScopeRule = {
  meta: {
    type: 'problem',
    docs: { description: 'a top-level name is declared by one of the page scripts only' },
    schema: [
      {
        type: 'object',
        properties: {
          declaredBy: { type: 'object', additionalProperties: { type: 'string' } },
          usedElsewhere: { type: 'array', items: { type: 'string' } },
        },
        additionalProperties: false,
      },
    ],
    messages: {
      twice:
        "'{{name}}' is declared by {{other}} too: the page's scripts share one scope, where the " +
        'later declaration replaces the first or stops its file from loading',
    },
  },
  create(context) {
    const { declaredBy = {}, usedElsewhere = [] } = context.options[0] || {};
    return {
      Program(node) {
        const global = context.sourceCode.getScope(node);
        for (const v of global.variables) {
          if (!v.defs.length) continue;
          if (Object.hasOwn(declaredBy, v.name)) {
            context.report({
              node: v.defs[0].name,
              messageId: 'twice',
              data: { name: v.name, other: declaredBy[v.name] },
            });
          }
        }
        for (const name of usedElsewhere) context.sourceCode.markVariableAsUsed(name, node);
      },
    };
  },
};
