// The lint step over the web client and the landing page: the files as they are pass, and copies
// broken in known places fail there, with the rule that guards each: a top-level name declared
// twice in any of the page's scripts, a name declared nowhere, a name used nowhere, a value put
// into markup unescaped. The markup rule's forms are checked on small scripts of their own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, describe, it } from 'node:test';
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
    // [file, code added at its end (or, for the page, at the end of its script), where the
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
      ['app/home.js', 'function zzCard(r) {\n  return `<b>${r.name}</b>`;\n}\nzzCard(S.meta);',
        'app/home.js', '<b>${r.name}', 'zelbo/escaped-markup'],
      // A value passed from one file into another's markup: reported where it goes in.
      ['app/help.js', "openSide(S.clientName, '');", 'app/shell.js', 'innerHTML = title',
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
          ? out.replace('</script>', `${code}\n</script>`)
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
});

// The markup rule on one script, with the page's shared functions as globals.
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
    .map((m) => (m.fatal ? m.message : m.messageId));

describe('markup rule', () => {
  // Each script puts values into markup (a script of several lines is a list of them); the forms
  // that go in as they are pass.
  const allowed = [
    ['an escaped value', 'el.innerHTML = `<b>${esc(r.name)}</b>`;'],
    ['a number', 'el.innerHTML = `<b>${r.n * 2 + 1}</b><i>${r.list.length}</i>${x.toFixed(2)}`;'],
    ['our own texts', "el.innerHTML = `<b>${U('save')} ${L('Sì', 'Yes')} ${tr(SPACES[0])}</b>`;"],
    ['a constant table', 'el.innerHTML = `<b>${MSG_ICON[r.type]}${own(TILE_KIND, r.kind)}</b>`;'],
    ['an address part', 'el.innerHTML = `<a href="#/doc/${encodeURIComponent(r.id)}">x</a>`;'],
    ['the join of markup', 'el.innerHTML = `<ul>${r.list.map((x) => `<li>${esc(x)}</li>`).join("")}</ul>`;'],
    [
      'the index and element of a constant list',
      'el.innerHTML = THEMES.map(([id, t], i) => `<option value="${id}">${i} ${tr(t)}</option>`).join("");',
    ],
    ['a list built by push', ['const parts = [];', 'parts.push(`<b>${esc(a)}</b>`);', 'el.innerHTML = parts.join("");']],
    [
      'a local name of markup',
      ["let html = '';", 'for (const r of rows) html += `<tr>${esc(r)}</tr>`;', 'el.innerHTML = html;'],
    ],
    [
      'a function of markup',
      ['function cell(v) {', '  return `<td>${esc(v)}</td>`;', '}', 'el.innerHTML = `<tr>${cell(r.v)}</tr>`;'],
    ],
    [
      'a parameter every call fills with allowed values',
      [
        'const chip = (code, icon) => `<span>${icon} ${code}</span>`;',
        "el.innerHTML = chip('FB50', '🧾') + chip(esc(r.c), '');",
      ],
    ],
    [
      'an object of numbers and its parts',
      [
        'const at = (s) => ({ x: Number(s.x) * 10, y: 5 });',
        'const { x, y } = at(r);',
        'el.innerHTML = `<rect x="${x}" y="${y}" width="${at(r).x}"/>`;',
      ],
    ],
    [
      'a markup property, written and read',
      ['const m = { html: `<b>${esc(r.a)}</b>` };', 'el.innerHTML = `<div>${m.html}</div>`;'],
    ],
    ['a choice of allowed values', 'el.innerHTML = `<b>${r.ok ? U("yes") : esc(r.why)}${r.on && "<i>on</i>"}</b>`;'],
    ['text methods of an escaped value', "el.innerHTML = `<p>${esc(r.notes).replace(/\\n/g, '<br>')}</p>`;"],
  ];
  for (const [what, code] of allowed) {
    it(`lets ${what} in`, () => assert.deepEqual(markupFaults(code), []));
  }

  const faulty = [
    ['a value of the server', 'el.innerHTML = `<b>${r.name}</b>`;', ['value']],
    ['a number formatted without esc()', 'el.innerHTML = `<b>${nf(r.amount)}</b>`;', ['value']],
    ['a translated text of the server', 'el.innerHTML = `<b>${tr(r.title)}</b>`;', ['value']],
    [
      'a text assigned as it is',
      ['el.innerHTML = r.text;', 'el.insertAdjacentHTML("beforeend", r.text);'],
      ['value', 'value'],
    ],
    [
      'a local name given a raw value later',
      ["let label = U('x');", 'if (r.n) label = r.label;', 'el.innerHTML = `<b>${label}</b>`;'],
      ['value'],
    ],
    [
      'two names that take each other, one a raw value too',
      ["let a = '';", "let b = '';", 'b = a;', 'a = b;', 'a = r.raw;', 'el.innerHTML = `<p>${a}</p>${b}`;'],
      ['value', 'value'],
    ],
    [
      'a member set to a raw value afterwards',
      ['const at = { x: 1 };', 'at.x = r.x;', 'el.innerHTML = `<b x="${at.x}"></b>`;'],
      ['value'],
    ],
    ['the join of raw values', 'el.innerHTML = `<p>${r.list.join(", ")}</p>`;', ['value']],
    [
      'a callback element of a server list',
      'el.innerHTML = r.list.map((x) => `<li>${x}</li>`).join("");',
      ['value'],
    ],
    [
      'a raw value returned beside markup',
      ['function label(r) {', '  if (r.ok) return `<b>${esc(r.a)}</b>`;', '  return r.a;', '}', 'label(S.doc);'],
      ['returned'],
    ],
    [
      'a markup property given a raw value',
      ['const m = { html: r.text };', 'm.html = r.other;'],
      ['value', 'value'],
    ],
    [
      'a parameter one call fills with a raw value',
      ['const chip = (code) => `<span>${code}</span>`;', "el.innerHTML = chip('FB50') + chip(r.code);"],
      ['parameter'],
    ],
  ];
  for (const [what, code, ids] of faulty) {
    it(`reports ${what}`, () => assert.deepEqual(markupFaults(code), ids));
  }

  it('names the call that passes a parameter its raw value', () => {
    const [m] = linter.verify(
      ['const chip = (code) => `<span>${code}</span>`;', "chip('a');", 'chip(r.code);'].join('\n'),
      markupConfig,
    );
    assert.match(m.message, /the call at line 3 /);
  });
});
