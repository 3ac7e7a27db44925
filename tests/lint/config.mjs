// The ESLint configuration of the web client (app/) and the landing page (site/) under `root`,
// which eslint.config.mjs applies to this tree and the lint test to copies of it. The page's
// scripts share one scope (scope.mjs); the service worker and the landing page's inline script
// each have a scope of their own.
import path from 'node:path';
import js from '@eslint/js';
import globals from 'globals';

import { escapedMarkup } from './markup.mjs';
import { PARSE, sharedScope, sharedScopeRule } from './scope.mjs';

// The inline scripts of an HTML page as one script, every other character blanked (line breaks
// kept), so that ESLint's lines and columns are the page's own.
const htmlScripts = {
  meta: { name: 'html-scripts' },
  preprocess(text) {
    let js = '';
    let at = 0;
    const blank = (s) => s.replace(/[^\n]/g, ' ');
    for (const m of text.matchAll(/(<script>)([\s\S]*?)<\/script>/g)) {
      const start = m.index + m[1].length;
      js += blank(text.slice(at, start)) + m[2];
      at = start + m[2].length;
    }
    return [{ text: js + blank(text.slice(at)), filename: 'page.js' }];
  },
  postprocess(messages) {
    return messages.flat();
  },
  supportsAutofix: false,
};

const zelbo = {
  meta: { name: 'zelbo' },
  rules: { 'shared-scope': sharedScopeRule, 'escaped-markup': escapedMarkup },
  processors: { 'html-scripts': htmlScripts },
};

export function lintConfig(root) {
  const scope = sharedScope(path.join(root, 'app'));
  const markupNames = scope.find((f) => f.name === 'markup.js')?.declared ?? [];
  const pageFiles = scope.map((f) => ({
    files: [`app/${f.name}`],
    languageOptions: { globals: f.globals },
    rules: {
      'zelbo/shared-scope': ['error', { declaredBy: f.declaredBy, usedElsewhere: f.usedElsewhere }],
    },
  }));
  return [
    {
      linterOptions: { reportUnusedDisableDirectives: 'error' },
    },
    {
      files: ['app/**/*.js', 'site/**/*.html/*.js'],
      plugins: { zelbo },
      languageOptions: PARSE,
      rules: { ...js.configs.recommended.rules, 'zelbo/escaped-markup': 'error' },
    },
    {
      files: ['app/**/*.js', 'site/**/*.html/*.js'],
      ignores: ['app/sw.js'],
      languageOptions: { globals: globals.browser },
    },
    {
      files: ['app/sw.js'],
      languageOptions: { globals: globals.serviceworker },
    },
    {
      files: ['site/**/*.html/*.js'],
      languageOptions: { globals: Object.fromEntries(markupNames.map((n) => [n, 'readonly'])) },
    },
    ...pageFiles,
    {
      files: ['site/**/*.html'],
      plugins: { zelbo },
      processor: 'zelbo/html-scripts',
    },
  ];
}
