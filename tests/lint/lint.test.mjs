// The lint step over the web client and the landing page: the files as they are pass, and copies
// broken in known places fail there, with the rule that guards each: a top-level name declared
// twice in any of the page's scripts, a name declared nowhere, a name used nowhere, markup made
// other than by html`…`. The markup rule's forms are checked on small scripts of their own, and
// the tag html`…` itself in a context of its own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, describe, it } from 'node:test';
import vm from 'node:vm';
import { ESLint, Linter } from 'eslint';

import { lintConfig } from './config.mjs';
import { escapedMarkup } from './markup.mjs';
import { PARSE, sharedScope } from './scope.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const copies = [];
after(() => copies.forEach((dir) => fs.rmSync(dir, { recursive: true, force: true })));

// A copy of app/ and site/, with `edit(file, text)` applied to each file's text.
function brokenCopy(edit) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbo-lint-'));
  copies.push(dir);
  for (const folder of ['app', 'site']) {
    fs.cpSync(path.join(ROOT, folder), path.join(dir, folder), { recursive: true });
    for (const name of fs.readdirSync(path.join(dir, folder))) {
      const file = path.join(dir, folder, name);
      const rel = `${folder}/${name}`;
      if (!/\.(js|html)$/.test(name)) continue;
      const text = fs.readFileSync(file, 'utf8');
      const changed = edit(rel, text);
      if (changed !== text) fs.writeFileSync(file, changed);
    }
  }
  return dir;
}

// Every message as "file:line rule", in order.
async function lint(dir, eslint) {
  const results = await eslint.lintFiles(['app', 'site']);
  return results.flatMap((r) =>
    r.messages.map((m) => `${path.relative(dir, r.filePath)}:${m.line} ${m.ruleId}`),
  );
}

const lintCopy = (dir) =>
  lint(dir, new ESLint({ cwd: dir, overrideConfigFile: true, overrideConfig: lintConfig(dir) }));

const lineCount = (text) => text.split('\n').length;
const lineOf = (text, part) => text.slice(0, text.lastIndexOf(part)).split('\n').length;

describe('lint step', () => {
  it('finds nothing in the files the program serves', async () => {
    assert.deepEqual(await lint(ROOT, new ESLint({ cwd: ROOT })), []);
  });

  it("reports a name that another file declares too, in any of the page's scripts", async () => {
    const scope = sharedScope(path.join(ROOT, 'app'));
    // Each script gets a declaration, of each kind in turn, of a name of the script after it.
    const kinds = ['function NAME() {}', 'const NAME = 1;', 'let NAME;', 'class NAME {}'];
    const added = new Map(
      scope.map((f, i) => {
        const name = scope[(i + 1) % scope.length].declared[0];
        return [`app/${f.name}`, { name, code: kinds[i % kinds.length].replace('NAME', name) }];
      }),
    );
    const lines = new Map();
    const dir = brokenCopy((rel, text) => {
      const a = added.get(rel);
      if (!a) return text;
      const out = `${text.trimEnd()}\n${a.code}\n`;
      lines.set(rel, lineCount(out) - 1);
      return out;
    });
    const found = await lintCopy(dir);
    for (const [rel, a] of added) {
      assert.ok(found.includes(`${rel}:${lines.get(rel)} zelbo/shared-scope`), `${rel}: ${a.code}`);
    }
  });

  it('reports the faults of a broken copy where they are, and nothing else', async () => {
    // [file, code added at its end (or, for the page, at the end of its inline script), where the
    // fault is reported: its file, a text of its line (null: the line added), its rule]
    const faults = [
      ['app/doc.js', 'zzNowhere();', 'app/doc.js', null, 'no-undef'],
      ['app/se16.js', 'function zzLocal() {\n  const unused = 1;\n  return 2;\n}\nzzLocal();',
        'app/se16.js', 'const unused', 'no-unused-vars'],
      ['app/pwa.js', 'function zzNobody() {}', 'app/pwa.js', null, 'no-unused-vars'],
      // Declared by one file and used by another only: no fault.
      ['app/update.js', 'function zzShared() {}', null],
      ['app/app.js', 'zzShared();', null],
      ['app/wizard.js', 'S = {};', 'app/wizard.js', null, 'no-global-assign'],
      ['app/home.js', "$('#main').innerHTML = `<b>${S.clientName}</b>`;", 'app/home.js', null,
        'zelbo/escaped-markup'],
      // The worker has a scope of its own, without the page's names.
      ['app/sw.js', "esc('x');", 'app/sw.js', null, 'no-undef'],
      ['site/index.html', 'document.body.innerHTML = `<p>${SITE}</p>`;', 'site/index.html', null,
        'zelbo/escaped-markup'],
    ];
    const expected = [];
    const texts = new Map();
    const dir = brokenCopy((rel, text) => {
      let out = text;
      for (const [file, code] of faults.filter((f) => f[0] === rel)) {
        out = rel.endsWith('.html')
          ? out.replace(/<\/script>(?![\s\S]*<\/script>)/, `${code}\n</script>`)
          : `${out.trimEnd()}\n${code}\n`;
      }
      texts.set(rel, { text: out, added: faults.filter((f) => f[0] === rel).map((f) => f[1]) });
      return out;
    });
    for (const [, code, where, part, rule] of faults) {
      if (!where) continue;
      const text = texts.get(where).text;
      expected.push(`${where}:${lineOf(text, part == null ? code : part)} ${rule}`);
    }
    assert.deepEqual((await lintCopy(dir)).sort(), expected.sort());
  });
  it('rejects each way a value of the server could become markup', async () => {
    // [what, code added at the end of a script of the page]: each is reported on its line. The
    // first seven passed an earlier rule, which followed each value to where it came from.
    const probes = [
      ['an interface text of a key that is no key', "$('#main').innerHTML = `<b>${U(S.clientName)}</b>`;"],
      ['an escaped value unescaped again', "$('#main').innerHTML = `<p>${esc(S.clientName).replace(/&lt;/g, '<')}</p>`;"],
      ['an escaped value in an unquoted attribute', "$('#main').innerHTML = `<td class=${esc(S.clientName)}>x</td>`;"],
      ['a name in capitals given a value of the server', "const ZZ_NAME = S.clientName; $('#main').innerHTML = `<b>${ZZ_NAME}</b>`;"],
      ['a constant table written from the server', "MSG_ICON.S = S.clientName; $('#main').innerHTML = `<b>${MSG_ICON.S}</b>`;"],
      ['a fragment made of a value', "$('#main').append(document.createRange().createContextualFragment(S.clientName));"],
      ['a document parsed from a value', "$('#main').append(new DOMParser().parseFromString(S.clientName, 'text/html').body);"],
      ['a value in an unquoted attribute of a template', "$('#main').innerHTML = html`<td class=${S.clientName}>x</td>`;"],
      ['the tag called as a function', "$('#main').innerHTML = html([S.clientName]);"],
    ];
    const at = new Map();
    const dir = brokenCopy((rel, text) => {
      if (rel !== 'app/doc.js') return text;
      let out = text.trimEnd();
      for (const [what, code] of probes) {
        out += `\n${code}`;
        at.set(what, lineCount(out));
      }
      return out + '\n';
    });
    const found = await lintCopy(dir);
    for (const [what] of probes) {
      assert.ok(found.includes(`app/doc.js:${at.get(what)} zelbo/escaped-markup`), what);
    }
  });
});

// The markup rule on one script.
const linter = new Linter();
const markupConfig = [
  {
    plugins: { zelbo: { rules: { 'escaped-markup': escapedMarkup } } },
    languageOptions: PARSE,
    rules: { 'zelbo/escaped-markup': 'error' },
  },
];
const markupFaults = (code) =>
  linter
    .verify([code].flat().join('\n'), markupConfig)
    .map((m) => (m.fatal ? m.message : m.messageId))
    .sort();

describe('markup rule', () => {
  // Each script makes markup (a script of several lines is a list of them); these pass.
  const allowed = [
    [
      'an html template at every place that makes markup',
      [
        'el.innerHTML = html`<b>${r.name}</b>`;',
        "el.insertAdjacentHTML('beforeend', html`<i>${r.x}</i>`);",
        'document.write(html`<p>${r.y}</p>`);',
        'el.append(range.createContextualFragment(html`${r.z}`));',
        "new DOMParser().parseFromString(html`<p>${r.w}</p>`, 'text/html');",
      ],
    ],
    ['values in text and in quoted attributes', "el.innerHTML = html`<a href=\"${r.href}\" title='${r.t}'>${r.text}</a>`;"],
    [
      'our own words and attributes of our own inside a tag',
      "el.innerHTML = html`<option${r.on && ' selected'}${r.id && html` id=\"${r.id}\"`} value=\"${r.v}\">x</option>`;",
    ],
    ['a list of templates', 'el.innerHTML = html`<ul>${r.list.map((x) => html`<li>${x}</li>`)}</ul>`;'],
    ['a value in a comment', 'el.innerHTML = html`<!-- ${r.note} --><b>${r.a}</b>`;'],
    ['markup made first and written later', ['const m = html`<b>${r.a}</b>`;', 'el.innerHTML = html`<p>${m}</p>`;']],
    ['texts joined', "el.innerHTML = html`<p>${r.list.join(', ')}</p>`;"],
    ['a property named html', 'const hit = { html: html`<b>${r.a}</b>` }; el.innerHTML = html`${hit.html}`;'],
  ];
  for (const [what, code] of allowed) {
    it(`lets ${what} in`, () => assert.deepEqual(markupFaults(code), []));
  }

  const faulty = [
    [
      'a value given to each place that makes markup',
      [
        'el.innerHTML = r.text;',
        'el.outerHTML = r.text;',
        'frame.srcdoc = r.text;',
        "el.insertAdjacentHTML('beforeend', r.text);",
        'document.write(r.text);',
        'window.document.writeln(r.text);',
        'range.createContextualFragment(r.text);',
        "new DOMParser().parseFromString(r.text, 'text/html');",
        'el.setHTMLUnsafe(r.text);',
        'Document.parseHTMLUnsafe(r.text);',
      ],
      Array(10).fill('sink'),
    ],
    ['a plain template, escaped or not', 'el.innerHTML = `<b>${esc(r.a)}</b>${r.b}`;', ['sink']],
    ['markup added to markup', 'el.innerHTML += html`<b>${r.a}</b>`;', ['sink']],
    ['a value in an unquoted attribute', 'el.innerHTML = html`<td class=${r.cls}>x</td>`;', ['unquoted']],
    ['a tag named by a value', 'el.innerHTML = html`<${r.tag}>x</${r.tag}>`;', ['unquoted', 'unquoted']],
    ['an attribute named by a value', 'el.innerHTML = html`<b ${r.attr}="1">x</b>`;', ['unquoted']],
    ['words with quotes inside a tag', "el.innerHTML = html`<b${r.on && ' class=\"on\"'}>x</b>`;", ['unquoted']],
    ['a template that leaves the tag it stands in', 'el.innerHTML = html`<b${r.on && html`>`}>x</b>`;', ['unquoted']],
    ['markup inside an attribute value', 'el.innerHTML = html`<b title="${html`<i>x</i>`}">x</b>`;', ['unquoted']],
    ['the tag called or passed as a value', ['el.innerHTML = html([r.text]);', 'const tag = html;'], ['sink', 'tagOnly', 'tagOnly']],
    ['a local name that hides the tag', 'function f() { const html = r.a; return html; }', ['hidden']],
    ['a value escaped twice', 'el.innerHTML = html`<b>${esc(r.a)}</b>`;', ['twice']],
    ['markup written as a string', "el.innerHTML = html`<p>${r.ok ? '<b>yes</b>' : `<i>${r.no}</i>`}</p>`;", ['asText', 'asText']],
    ['templates joined into text', "el.innerHTML = html`<ul>${r.list.map((x) => html`<li>${x}</li>`).join('')}</ul>`;", ['joined']],
  ];
  for (const [what, code, ids] of faulty) {
    it(`reports ${what}`, () => assert.deepEqual(markupFaults(code), ids.slice().sort()));
  }
});

// The tag as the page runs it: app/markup.js alone in a context of its own.
describe('markup tag', () => {
  const page = vm.createContext({});
  vm.runInContext(fs.readFileSync(path.join(ROOT, 'app/markup.js'), 'utf8') + '\n;this.html = html;', page);
  const text = (fn) => String(vm.runInContext(`(${fn})()`, page));

  it('escapes every value it is given, in text and in attributes', () => {
    assert.equal(
      text(() => html`<a title="${`"><script>x</script>`}">${"<img src=x onerror='y'>&"}</a>`),
      '<a title="&quot;&gt;&lt;script&gt;x&lt;/script&gt;">&lt;img src=x onerror=&#39;y&#39;&gt;&amp;</a>',
    );
  });

  it('takes its own markup as it is, lists element by element, and drops null, undefined and false', () => {
    assert.equal(
      text(() => html`<ul>${['<1>', html`<li>${'<2>'}</li>`, [html`<br>`, '&']]}</ul>${null}${undefined}${false}${0}`),
      '<ul>&lt;1&gt;<li>&lt;2&gt;</li><br>&amp;</ul>0',
    );
  });

  it('escapes what only looks like its markup', () => {
    // A value of the server, or a frozen copy of one of the tag's own results, is no markup of its.
    assert.equal(
      text(() => {
        const own = html`<b>x</b>`;
        const lookalike = Object.freeze({ toString: () => '<b>y</b>' });
        const copy = Object.freeze(Object.assign({}, own, { toString: () => String(own) }));
        return html`${lookalike}${copy}${JSON.parse('{"a":1}')}`;
      }),
      '&lt;b&gt;y&lt;/b&gt;&lt;b&gt;x&lt;/b&gt;[object Object]',
    );
  });
});
