// The one scope the web client's scripts share. The page loads them as classic scripts in the
// order of index.html, so a top-level name of one file is a global of every other: a name
// declared by two files replaces the first declaration or stops the later file from loading, and
// a file may use any name another declares. ESLint checks each file alone; this module reads all
// of them once, so that each file's check knows the others:
// - its globals are the names the other files declare (so no-undef finds a name declared nowhere),
// - its top-level names that another file uses count as used (so no-unused-vars finds the rest),
// - a top-level name that another file declares too is reported in both (rule shared-scope).
import fs from 'node:fs';
import path from 'node:path';
import { Linter } from 'eslint';

export const PARSE = { ecmaVersion: 'latest', sourceType: 'script' };

// The scripts index.html loads from its own folder, in their order.
export function pageScripts(appDir) {
  const html = fs.readFileSync(path.join(appDir, 'index.html'), 'utf8');
  return [...html.matchAll(/<script\b[^>]*\bsrc="([^":]+)"/g)].map((m) => m[1]);
}

function readFile(appDir, name) {
  const linter = new Linter();
  const text = fs.readFileSync(path.join(appDir, name), 'utf8');
  const problems = linter.verify(text, { languageOptions: PARSE });
  const fatal = problems.find((p) => p.fatal);
  // A file that does not parse is reported by ESLint itself; it shares no names meanwhile.
  if (fatal) return { name, declared: new Map(), free: new Set() };
  const sourceCode = linter.getSourceCode();
  const global = sourceCode.scopeManager.globalScope;
  const declared = new Map();
  for (const v of global.variables) {
    if (!v.defs.length) continue;
    const def = v.defs[0];
    declared.set(v.name, def.type === 'Variable' ? def.parent.kind : 'const');
  }
  const free = new Set(global.through.map((r) => r.identifier.name));
  return { name, declared, free };
}

// For each script of the page: the ESLint options that place it in the shared scope.
export function sharedScope(appDir) {
  const files = pageScripts(appDir)
    .filter((name) => fs.existsSync(path.join(appDir, name)))
    .map((name) => readFile(appDir, name));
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
    return {
      name: f.name,
      declared: [...f.declared.keys()],
      globals,
      declaredBy,
      usedElsewhere,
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
