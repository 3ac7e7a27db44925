// The learning side of the web client in Chromium against the real program: manual chapters and
// their links, the quizzes with their best scores kept, the process diagrams marked from the
// students' own runs and documents, the help overlay and the tutor with its local search. One program and one
// browser serve the file; every test has a browser context of its own (its own storage).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { SHELL_LINKS, basicAuth, failedToLoad, logOnShell, startForFile, withContext } from './harness.mjs';

let notEmbedded;
const started = startForFile({
  setUp: async ({ server }) => {
    notEmbedded = await server.missing(SHELL_LINKS);
  },
});

// Runs `fn` with a fresh page logged on as STUDENT, then checks the console stayed clean.
function withShell(fn, locale = 'it-IT') {
  const options = {
    locale,
    viewport: { width: 1280, height: 800 },
    expected: (m) => failedToLoad(m) && notEmbedded.has(m.location().url),
  };
  return withContext(started.browser, options, async (page) => {
    await logOnShell(page, started.server.base);
    await fn(page);
  });
}

// Goes to `hash` and waits until the page is drawn (the spinner gone).
async function go(page, hash) {
  await page.evaluate((h) => {
    document.querySelector('#main').replaceChildren();
    if (location.hash === h) route();
    else location.hash = h;
  }, hash);
  await page.waitForFunction(() => {
    const main = document.querySelector('#main');
    return main.children.length > 0 && !main.querySelector(':scope > .spinner');
  });
}

const text = (page, sel) => page.locator(sel).innerText();
const texts = (page, sel) => page.$$eval(sel, (els) => els.map((e) => e.innerText.trim()));

// Opens the diagram of process `id` over the home page; the ids of its steps marked done.
async function doneSteps(page, id) {
  await go(page, '#/proc/' + id);
  await page.waitForSelector(`#side.open .proc[data-proc="${id}"] .step.sel`);
  return page.$$eval('#side .proc .step.done', (gs) => gs.map((g) => g.dataset.step));
}

describe('learning pages', { concurrency: 3 }, () => {
  it('follows an exercise as its steps say, in each language, on the screens and fields they name', async () => {
    // One step run on its screen: the fields are found by the labels the step names, in the
    // language it is read in. `top` maps a label to a value, `rows` a lines field to its rows
    // of label → value, `ticks` the boxes to tick; values may be read off earlier results.
    const follow = async (page, steps) => {
      const v = {};
      for (const step of steps) {
        const where = `${step.code} (exercise ${step.ex})`;
        await go(page, '#/tx/' + step.code);
        await page.waitForSelector('#txform');
        const value = (x) => (typeof x === 'function' ? x(v) : x);
        const put = async (control, x) => {
          if ((await control.evaluate((e) => e.tagName)) === 'SELECT') await control.selectOption(value(x));
          else await control.fill(value(x));
          // Away from the field, its value help does not open over the run button.
          await control.evaluate((e) => e.blur());
        };
        const form = page.locator('#txform');
        for (const [label, x] of Object.entries(step.top || {})) {
          await put(form.locator(':scope > .field').getByLabel(label, { exact: true }), x);
        }
        for (const [field, rows] of Object.entries(step.rows || {})) {
          for (const [i, row] of rows.entries()) {
            const tr = form.locator(`[data-f="${field}"] tbody tr`).nth(i);
            for (const [label, x] of Object.entries(row)) await put(tr.getByLabel(label, { exact: true }), x);
          }
        }
        for (const label of step.ticks || []) await form.getByLabel(label, { exact: true }).check();
        await page.click('#txrun');
        const msg = page.locator('#txres .msg');
        await msg.waitFor();
        const kind = (await msg.getAttribute('class')).split(' ')[1];
        const shown = (await msg.innerText()).trim();
        assert.ok(step.expect.includes(kind), `${where}: ${shown}`);
        const result = {
          message: shown,
          calc: await texts(page, '#txres .calc li'),
          docs: await page.$$eval('#txres .flow a.node', (as) =>
            as.map((a) => [a.getAttribute('href').split('/')[2], a.querySelector('small').textContent]),
          ),
        };
        step.keep?.(result, v);
      }
    };
    const doc = (r, kind) => {
      const found = r.docs.find(([k]) => k === kind);
      assert.ok(found, `no ${kind} in ${r.message}`);
      return kind === 'JE' ? found[1].split('/')[1] : found[1];
    };
    const calcValue = (r, pattern) => {
      const m = r.calc.map((c) => pattern.exec(c)).find(Boolean);
      assert.ok(m, `${pattern} in ${r.calc.join(' | ')}`);
      return m[1];
    };

    // Exercise 3 in Italian: the order is the student's own, released, delivered, billed and paid.
    const o2c = (page) =>
      follow(page, [
        {
          ex: 3, code: 'VA01', top: { Cliente: '10200005' },
          rows: { items: [{ Materiale: 'FG202', Quantità: '60' }] },
          expect: 'W', keep: (r, v) => (v.so = doc(r, 'SO')),
        },
        { ex: 3, code: 'UKM_BP', expect: 'I' },
        { ex: 3, code: 'VKM1', top: { 'Ordine cliente': (v) => v.so }, expect: 'S' },
        {
          ex: 3, code: 'VL01N', top: { 'Ordine cliente': (v) => v.so }, ticks: ['Registra uscita merci'],
          expect: 'S', keep: (r, v) => (v.dlv = doc(r, 'DLV')),
        },
        {
          ex: 3, code: 'VF01', top: { Consegna: (v) => v.dlv }, expect: 'S',
          keep: (r, v) => {
            v.bill = doc(r, 'JE');
            v.total = calcValue(r, /10200005: Dare ([\d.,]+)/);
          },
        },
        {
          ex: 3, code: 'FF67', rows: { lines: [{ Importo: (v) => v.total, Riferimento: (v) => v.bill }] },
          expect: 'S',
        },
      ]);
    // Exercise 2 in English: the requisition through the blocked invoice to the bank outflow.
    const p2p = (page) =>
      follow(page, [
        {
          ex: 2, code: 'ME51N', rows: { items: [{ Material: 'RM104', Quantity: '200' }] },
          expect: 'S', keep: (r, v) => (v.pr = doc(r, 'PR')),
        },
        {
          ex: 2, code: 'ME21N', top: { Supplier: '10100004', 'Purchase requisition': (v) => v.pr },
          expect: 'S', keep: (r, v) => (v.po = doc(r, 'PO')),
        },
        {
          ex: 2, code: 'MIGO', top: { 'Movement type': '101', 'Purchase order': (v) => v.po }, expect: 'S',
          keep: (r, v) => (v.value = Number(calcValue(r, /credit GR\/IR ([\d.,]+)/).replace(/,/g, ''))),
        },
        {
          ex: 2, code: 'MIRO', top: { 'Purchase order': (v) => v.po },
          rows: { items: [{ Item: '10', Quantity: '200', Amount: (v) => (v.value * 1.15).toFixed(2) }] },
          expect: 'W', keep: (r, v) => (v.invoice = doc(r, 'JE')),
        },
        { ex: 2, code: 'MRBR', top: { 'Document number': (v) => v.invoice }, expect: 'S' },
        {
          ex: 2, code: 'F110',
          top: {
            'Business partner': '10100004',
            'Next run date': () => new Date(Date.now() + 31 * 86400000).toISOString().slice(0, 10),
          },
          ticks: ['Execute payments'], expect: 'S',
          keep: (r, v) => (v.paid = /for ([\d.,]+)/.exec(r.message)[1].replace(/,/g, '')),
        },
        { ex: 2, code: 'FF67', rows: { lines: [{ Amount: (v) => '-' + v.paid }] }, expect: 'S' },
      ]);
    const done = async (page, n) => {
      await go(page, '#/learn/exercises');
      return text(page, `.exercise[data-ex="${n}"] h2`);
    };
    await Promise.all([
      withShell(async (page) => {
        await o2c(page);
        assert.match(await done(page, 3), /✅$/);
      }),
      withShell(async (page) => {
        await p2p(page);
        assert.match(await done(page, 2), /✅$/);
      }, 'en-US'),
    ]);
  });

  it('opens a chapter with its diagram, quiz and transaction links, and the special chapters', async () => {
    await withShell(async (page) => {
      await go(page, '#/learn');
      assert.equal(await text(page, '#main h1'), '🎓 Formazione');
      // Glossary, exercises and about are tiles of their own, not manual chapters.
      const tiles = await texts(page, '#main .tiles:nth-of-type(2) .tile .tt');
      assert.ok(tiles.includes('Contabilità generale (FI-GL)'), tiles.join(' | '));
      assert.ok(!tiles.includes('Glossario') && !tiles.includes('Informazioni su Zelbo'));

      await go(page, '#/learn/fi-gl');
      assert.equal(await text(page, '.manual .nav a.on'), '📒 Contabilità generale (FI-GL)');
      assert.equal(await text(page, '.chapter a[href="#/quiz/fi-gl"]'), '❓ Quiz (6)');
      assert.equal(await page.locator('#chproc').count(), 1);
      await page.click('.chapter a.chip[href="#/tx/FB50"]');
      await page.waitForSelector('#main #txform');
      assert.equal(await text(page, '.apphead .code'), 'FB50');

      // The integration chapter names no process and no transactions.
      await go(page, '#/learn/integration');
      assert.equal(await page.locator('#chproc, .chapter a.chip').count(), 0);

      // The glossary is sorted by term, whatever the order of the content.
      await go(page, '#/learn/glossary');
      const terms = await texts(page, '.chapter table td:first-child');
      const sorted = await page.evaluate(() =>
        GLOSSARY.map((g) => g[0]).sort((a, b) => a.localeCompare(b, 'it')),
      );
      assert.deepEqual(terms, sorted);

      // An unknown chapter shows the start page.
      await go(page, '#/learn/nowhere');
      assert.equal(await text(page, '#main h1'), '🎓 Formazione');
      assert.equal(await page.locator('text=Non ancora disponibile').count(), 0);
    });
  });

  it('opens the start page\'s pages and diagrams from the keyboard', async () => {
    await withShell(async (page) => {
      await go(page, '#/learn');
      await page.focus('#main .tile[href="#/certs"]');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => location.hash === '#/certs');
      await go(page, '#/learn');
      for (const key of ['Enter', ' ']) {
        await page.focus('#main .tile[data-proc="o2c"]');
        await page.keyboard.press(key);
        await page.waitForSelector('#side.open .proc[data-proc="o2c"]');
        await page.keyboard.press('Escape');
      }
    });
  });

  it('keeps the best quiz score across a reload, not a later lower one', async () => {
    await withShell(async (page) => {
      const quiz = await page.evaluate(() => QUIZ['fi-ap'].map((q) => q.a));
      // Answers every question, right or wrong by `right`, and returns the score chip. A second
      // click on a question's right option comes after each answer and must change nothing.
      const take = async (right) => {
        await go(page, '#/quiz/fi-ap');
        await page.evaluate(
          ([answers, right]) => {
            answers.forEach((a, i) => {
              const opt = (o) => document.querySelector(`.quizq[data-q="${i}"] .opt[data-o="${o}"]`);
              opt(right.includes(i) ? a : (a + 1) % 4).click();
              opt(a).click();
            });
          },
          [quiz, right],
        );
        await page.waitForSelector('.toast');
        return text(page, '#qscore');
      };
      const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('zelbo.quiz')));

      assert.equal(await take([]), `0 / ${quiz.length}`);
      assert.equal(await page.locator('.quizq .opt.ko').count(), quiz.length);
      assert.equal(await page.locator('.quizq .expl:not(.hidden)').count(), quiz.length);
      assert.deepEqual(await stored(), { 'fi-ap': 0 });

      assert.equal(await take(quiz.map((a, i) => i)), `${quiz.length} / ${quiz.length}`);
      await page.reload();
      await page.waitForSelector('#sysbar');
      assert.deepEqual(await stored(), { 'fi-ap': 1 });
      assert.equal(await take([0]), `1 / ${quiz.length}`);
      assert.deepEqual(await stored(), { 'fi-ap': 1 });
    });
  });

  it('marks a diagram step done once the student has run its transaction', async () => {
    await withShell(async (page) => {
      // The side panel's diagram: every step's id with its state, and the detail's title.
      const diagram = async () => {
        await page.waitForSelector('#side.open .proc .step.sel');
        return page.evaluate(() => ({
          steps: [...document.querySelectorAll('#side .proc .step')].map(
            (g) => g.dataset.step + (g.classList.contains('done') ? ' done' : '') + (g.classList.contains('sel') ? ' sel' : ''),
          ),
          detail: document.querySelector('#procdet h3').innerText,
        }));
      };
      await go(page, '#/tx/FB50');
      await page.click('#txproc');
      const before = await diagram();
      assert.equal(before.steps[0], 'je sel', 'the open transaction\'s step, not yet run');
      assert.equal(before.detail, 'Scritture Co.Ge.');

      await page.click('#side-x');
      await page.click('#txexample');
      await page.click('#txrun');
      await page.waitForSelector('#txres .msg.S');
      await page.click('#txproc');
      const after = await diagram();
      assert.deepEqual(after.steps, ['je done sel', ...before.steps.slice(1)]);
      assert.equal(
        await page.textContent('#side .proc .step[data-step="je"] text.c'),
        '✔ FB50 · FB50L',
      );

      // A step's button opens its transaction; a route opens the diagram over the home page.
      await page.click('#side .proc .step[data-step="tb"]');
      assert.equal(await text(page, '#procdet h3'), 'Bilancio di verifica e bilancio');
      await page.click('#procdet button[data-tx="F.01"]');
      await page.waitForSelector('#main #txform');
      assert.equal(await page.locator('#side.open').count(), 0);
      // A report counts as a posting does: its step turns green as well.
      await page.click('#txrun');
      await page.waitForSelector('#txres .msg');
      await go(page, '#/proc/r2r');
      assert.ok((await diagram()).steps.includes('tb done'));
      // My Home counts against what the user may run, which the student can reach whole.
      await go(page, '#/home');
      const allowed = await page.evaluate(() => S.meta.tx.filter((t) => t.allowed).length);
      assert.match(await text(page, '#home-done'), new RegExp(`: \\d+ / ${allowed}$`));
      assert.ok(allowed < (await page.evaluate(() => S.meta.tx.length)), 'STUDENT may not run SU01');
      await go(page, '#/proc/p2p');
      assert.equal((await diagram()).steps.length, 7);
      assert.equal(await page.locator('#side .proc .edge').count(), 7);
    });
  });

  // A step that posts is done once the user's own documents show it: a payment proposal, a
  // depreciation test run, a valuation not posted and an initial stock entry are runs of the
  // steps' codes, and tick none of them; the postings then do. On a client of the test's own,
  // empty, where the student has made nothing yet.
  it('ticks a step that posts once the student\'s documents show it, not a proposal or a test run', async () => {
    const made = await fetch(started.server.base + '/api/wizard', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ client: '280', mode: 'empty' }),
    });
    assert.equal(made.status, 200);
    const at = async (code, body) => {
      const r = await started.server.api('STUDENT', `/api/tx/${code}?sap-client=280`, body);
      assert.ok(['S', 'I'].includes(r.json.type), `${code}: ${r.json.message}`);
      return r.json;
    };
    const material = (await at('MM01', { mtype: 'ROH', desc: 'Lamiera', price: 10 })).docs[0].id;
    const supplier = (await at('BP', { name: 'Fornitore', supp: true })).docs[0].id;
    assert.match((await at('F110', {})).message, /non effettuata/);
    await at('AFAB', { test: true });
    await at('FAGL_FCV', {});
    await at('MIGO', { mvt: '561', material, qty: 5 });

    // The steps of each diagram that these runs stand beside, and which of them are done.
    const watched = {
      p2p: ['gr', 'pay'],
      fm: ['p'],
      r2r: ['dp', 'fx'],
      a2r: ['d'],
      close: ['d', 'v'],
      p2m: ['f'],
    };
    const marks = async (locale) => {
      const out = {};
      await withContext(started.browser, { locale, viewport: { width: 1280, height: 800 } }, async (page) => {
        await page.goto(started.server.base + '/app/');
        await page.waitForSelector('#lclient option[value="280"]', { state: 'attached' });
        await page.selectOption('#lclient', '280');
        await page.waitForSelector('.users .u.on');
        await page.click('#llogon');
        await page.waitForSelector('#sysbar');
        for (const [id, steps] of Object.entries(watched)) {
          const done = await doneSteps(page, id);
          out[id] = steps.filter((s) => done.includes(s));
        }
        // Each run counts as a code the student has used all the same.
        const ran = await page.evaluate(() => S.progress.by_student);
        for (const code of ['F110', 'AFAB', 'FAGL_FCV', 'MIGO']) assert.ok(ran.includes(code), code);
      });
      return out;
    };
    assert.deepEqual(await marks('it-IT'), { p2p: [], fm: [], r2r: [], a2r: [], close: [], p2m: [] });

    await at('FB60', { bp: supplier, gross: 122, lines: [{ gl: '63000000', amt: 100, cc: '10101101' }] });
    await at('F-53', { bp: supplier });
    const asset = (await at('AS01', { cls: '3000', desc: 'Pressa', cc: '10101101', life_m: 24 })).docs[0].id;
    await at('ABZON', { asset, amount: 2400 });
    assert.equal((await at('AFAB', {})).type, 'S');
    const po = (await at('ME21N', { supp: supplier, items: [{ mat: material, qty: 3, price: 10 }] })).docs[0].id;
    await at('MIGO', { mvt: '101', po });
    // A receipt for a purchase order is no confirmation of a production order.
    assert.deepEqual(await marks('en-US'), {
      p2p: ['gr', 'pay'],
      fm: ['p'],
      r2r: ['dp'],
      a2r: ['d'],
      close: ['d'],
      p2m: [],
    });
  });

  it('numbers the parts of the transaction screen and explains each with the fields', async () => {
    await withShell(async (page) => {
      await go(page, '#/tx/FB50');
      // The selection lists fill in after the screen is drawn; the badges go where the parts
      // stand once they have.
      await page.waitForLoadState('networkidle');
      // Before a run the result area is empty: it gets no number.
      await page.keyboard.press('F1');
      await page.waitForSelector('#side.open');
      assert.deepEqual(await texts(page, '.helpbadge'), ['1', '2', '3', '4']);
      assert.deepEqual((await texts(page, '#side-b h4')).slice(0, 5), [
        '1. Intestazione app',
        '2. Cosa fa',
        '3. Campi di input',
        '4. Pulsanti',
        'Campi',
      ]);
      await page.keyboard.press('Escape');
      await page.click('#txexample');
      await page.click('#txrun');
      await page.waitForSelector('#txres .msg');
      await page.keyboard.press('F1');
      await page.waitForSelector('.helpbadge');
      // Drawn, it is the fifth part, and each part of the result after it.
      const badges = await texts(page, '.helpbadge');
      assert.deepEqual(badges, badges.map((b, i) => String(i + 1)));
      assert.deepEqual((await texts(page, '#side-b h4')).slice(0, 6), [
        '1. Intestazione app',
        '2. Cosa fa',
        '3. Campi di input',
        '4. Pulsanti',
        '5. Risultato',
        '6. Messaggio',
      ]);
      // Each badge sits 8 pixels up and left of its zone's corner, also once the layout has
      // settled after the side panel opened.
      await page.evaluate(() => {
        window.badgeOffsets = () => {
          const zones = [...document.querySelectorAll('[data-help]')];
          return [...document.querySelectorAll('.helpbadge')].map((b, i) => {
            const z = zones[i].getBoundingClientRect();
            const r = b.getBoundingClientRect();
            return [Math.round(z.left - r.left), Math.round(z.top - r.top)];
          });
        };
      });
      await page
        .waitForFunction(() => window.badgeOffsets().every(([x, y]) => x === 8 && y === 8), null, {
          timeout: 5000,
        })
        .catch(() => {});
      assert.deepEqual(await page.evaluate(() => window.badgeOffsets()), Array(badges.length).fill([8, 8]));
      const help = await text(page, '#side-b');
      assert.match(help, /📋 FB50 – Registra scrittura Co\.Ge\./);
      assert.match(help, /Conto Co\.Ge\. gl \*/);

      await page.keyboard.press('F1');
      assert.equal(await page.locator('.helpbadge, .helpzone').count(), 0);
      await page.keyboard.press('F1');
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('.helpbadge, .helpzone').count(), 0);
    });
  });

  it('numbers every part that each page draws, each under its name in the help table', async () => {
    await withShell(async (page) => {
      const { invoice, so, fin } = await page.evaluate(async () => ({
        invoice: (await api('/api/tx/FBL5N', { json: {} })).tables[0].rows.find((r) => r.typ === 'RV').doc,
        so: (await api('/api/tx/VA05', { json: {} })).tables[0].rows.find((r) => r.status === 'Completato').so,
        fin: SPACES.find((sp) => sp.id === 'fin').modules.length,
      }));
      // A part counts once it is drawn: shown, and with room on the screen.
      await page.evaluate(() => {
        window.drawnZone = (el) => {
          const r = el.getBoundingClientRect();
          return r.width > 0 && r.height > 0;
        };
      });
      const cases = [
        ['#/home', 'home', ['home_title', 'home_todos', 'home_kpi', 'home_cash', 'home_learn', 'home_favs']],
        ['#/space/fin', 'space', ['space_title', ...Array(fin).fill('space_section')]],
        ['#/space/tools', 'space', ['space_title']],
        ['#/doc/JE/' + invoice, 'doc', ['doc_head', 'doc_flow', 'doc_t', 'doc_lines']],
        ['#/doc/SO/' + so, 'doc', ['doc_head', 'doc_flow', 'res_table']],
        ['#/se16/ACDOCA', 'se16', ['res_table']],
        ['#/api', 'api', ['api_title', 'api_nav', 'api_try']],
        ['#/learn/fi-gl', 'manual', ['man_nav', 'man_body']],
        ['#/learn', 'learn', []],
      ];
      for (const [hash, kind, zones] of cases) {
        await go(page, hash);
        // A page that asks for its data again after it is drawn (SE16N's table) shows its last
        // parts a moment later.
        await page.waitForFunction(
          (n) =>
            [...document.querySelectorAll('[data-help]')].filter(drawnZone).length >= n,
          zones.length,
        );
        await page.keyboard.press('F1');
        await page.waitForSelector('#side.open');
        const shown = await page.evaluate(() => ({
          zones: [...document.querySelectorAll('[data-help]')].filter(drawnZone).map((el) => el.dataset.help),
          badges: [...document.querySelectorAll('.helpbadge')].map((b) => b.innerText),
          page: document.querySelector('#side-b .help-sec h3').innerText,
          sections: [...document.querySelectorAll('#side-b .help-sec h4')].map((h) => h.innerText),
        }));
        const expected = await page.evaluate(
          ([k, zs]) => ({
            page: HELP_PAGES[k].t.it,
            sections: zs.map((z, i) => `${i + 1}. ${HELP_ZONES[z].t.it}`),
          }),
          [kind, zones],
        );
        assert.deepEqual(shown.zones, zones, hash);
        assert.deepEqual(shown.badges, zones.map((z, i) => String(i + 1)), hash);
        assert.equal(shown.page, expected.page, hash);
        assert.deepEqual(shown.sections, expected.sections, hash);
        await page.keyboard.press('Escape');
      }
    });
  });

  it('keeps the keyboard\'s place at the language button, the help, the tutor and the user menu', async () => {
    await withShell(async (page) => {
      await go(page, '#/tx/FB50');
      // The focused element: its id, or its place among the user menu's entries.
      const focused = () =>
        page.evaluate(() => {
          const e = document.activeElement;
          const entries = [...document.querySelectorAll('.menu .mi')];
          return entries.includes(e) ? 'menu ' + entries.indexOf(e) : e.id || e.tagName;
        });
      const inPanel = () => page.evaluate(() => !!document.activeElement.closest('#side.open'));
      // The whole way once in each language, the language switched by the keyboard first.
      for (const lang of ['EN', 'IT']) {
        await page.focus('#blang');
        await page.keyboard.press('Enter');
        await page.waitForFunction((l) => document.querySelector('#blang').textContent === l, lang);
        assert.equal(await focused(), 'blang', lang);
        await page.waitForSelector('#txform');

        // "?" and 💬 open the side panel, the keys go into it, and Escape gives them back.
        await page.focus('#bhelp');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#side.open');
        assert.ok(await inPanel(), lang);
        await page.keyboard.press('Escape');
        assert.equal(await focused(), 'bhelp', lang);
        await page.focus('#btutor');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.activeElement.id === 'tutor-q');
        await page.keyboard.press('Escape');
        assert.equal(await focused(), 'btutor', lang);

        // F1 in a field of the form moves the keys into the help panel; Tab goes on inside it.
        const field = await page.$eval('#txform .ctl[id]', (e) => e.id);
        await page.focus('#' + field);
        await page.keyboard.press('F1');
        await page.waitForSelector('#side.open');
        assert.ok(await inPanel(), lang);
        await page.keyboard.press('Tab');
        assert.ok(await inPanel(), lang);
        await page.keyboard.press('Escape');
        assert.equal(await focused(), field, lang);

        // The user menu starts at its first entry, Tab goes round its entries in their order, and
        // Escape closes it on the avatar.
        await page.focus('#avatar');
        await page.keyboard.press('Enter');
        await page.waitForSelector('.menu');
        const n = await page.locator('.menu .mi').count();
        assert.equal(await focused(), 'menu 0', lang);
        for (let i = 1; i <= n; i++) {
          await page.keyboard.press('Tab');
          assert.equal(await focused(), 'menu ' + (i % n), lang);
        }
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(), 'menu ' + (n - 1), lang);
        await page.keyboard.press('Escape');
        await page.waitForSelector('.menu', { state: 'detached' });
        assert.equal(await focused(), 'avatar', lang);
      }
    });
  });

  it('answers a quiz by keyboard alone, and a closed side panel takes no focus', async () => {
    await withShell(async (page) => {
      // The help panel opened and closed again still holds its content.
      await go(page, '#/quiz/fi-gl');
      await page.keyboard.press('F1');
      await page.waitForSelector('#side.open');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => getComputedStyle(document.querySelector('#side')).visibility === 'hidden');

      const right = await page.evaluate(() => QUIZ['fi-gl'].map((q) => q.a));
      const where = () =>
        page.evaluate(() => {
          const e = document.activeElement;
          if (e.closest('#side')) return 'side';
          const q = e.closest('.quizq');
          return q && e.matches('.opt') ? `${q.dataset.q}:${e.dataset.o}` : e === document.body ? 'end' : 'other';
        });
      // Tabs from the top of the page to the option `to`; the keys pass the side panel by.
      const tabTo = async (to) => {
        for (let i = 0; i < 100; i++) {
          const at = await where();
          assert.notEqual(at, 'side');
          if (at === to) return;
          await page.keyboard.press('Tab');
        }
        assert.fail('no focus on ' + to);
      };
      await page.evaluate(() => document.activeElement.blur());
      await tabTo(`0:${right[0]}`);
      await page.keyboard.press('Enter');
      const wrong = (right[1] + 1) % 4;
      await tabTo(`1:${wrong}`);
      await page.keyboard.press(' ');
      // An answered question takes no second answer.
      await page.keyboard.press('Enter');
      const marks = await page.$$eval('.quizq .opt.ok, .quizq .opt.ko', (os) =>
        os.map((o) => `${o.closest('.quizq').dataset.q}:${o.dataset.o} ${o.classList.contains('ok') ? 'ok' : 'ko'}`),
      );
      assert.deepEqual(marks.sort(), [`0:${right[0]} ok`, `1:${right[1]} ok`, `1:${wrong} ko`].sort());
      assert.equal(await page.innerText('#qscore'), `1 / ${right.length}`);
      assert.equal(await page.locator('.quizq .expl:not(.hidden)').count(), 2);
      // On to the end of the page, past the floating buttons, never into the closed panel.
      await tabTo('end');
    });
  });

  // Every hint answers the message it is shown for: each row's message is provoked in both
  // languages, both get the row of the same advice, and doing what it says makes the run succeed.
  it('gives each refusal a hint in both languages whose advice then fixes it', async () => {
    const tx = async (user, code, params, lang = 'en') => {
      const r = await fetch(`${started.server.base}/api/tx/${encodeURIComponent(code)}`, {
        method: 'POST',
        headers: { authorization: basicAuth(user), 'content-type': 'application/json', 'x-zb-lang': lang },
        body: JSON.stringify(params),
      });
      return r.json();
    };
    const must = async (user, code, params) => {
      const r = await tx(user, code, params);
      assert.notEqual(r.type, 'E', `${code}: ${r.message}`);
      return r;
    };
    const fb50 = (first, amt = '10') => ({
      company: first.company,
      lines: [{ dc: 'S', amt: '10', ...first, company: undefined }, { gl: '11001000', dc: 'H', amt }],
    });
    const cost = { gl: '67000000', cc: '10101101', company: '1010' };
    const nextMonth = () => {
      const d = new Date();
      d.setMonth(d.getMonth() + 1, 1);
      return String(d.getFullYear() * 100 + d.getMonth() + 1);
    };
    let order;
    let periods;
    const cases = [
      {
        pattern: ['non aperto', 'not open'],
        setUp: async () => {
          periods = (await must('STUDENT', 'OB52', { company: '1710' })).tables[0].rows[0];
          await must('STUDENT', 'OB52', { company: '1710', from: nextMonth(), to: nextMonth() });
        },
        run: ['STUDENT', 'FB50', fb50({ gl: '67000000', cc: '17101101', company: '1710' })],
        fix: () => must('STUDENT', 'OB52', { company: '1710', from: periods.from, to: periods.to }),
      },
      {
        pattern: ['importo lordo', 'gross amount'],
        run: ['STUDENT', 'FB60', { bp: '10100005', tax: 'V1', gross: '999', lines: [{ gl: '61500000', amt: '450', cc: '10101101' }] }],
        retry: ['STUDENT', 'FB60', { bp: '10100005', tax: 'V1', gross: '', lines: [{ gl: '61500000', amt: '450', cc: '10101101' }] }],
      },
      {
        pattern: ['saldo', 'balance'],
        run: ['STUDENT', 'FB50', fb50(cost, '9')],
        retry: ['STUDENT', 'FB50', fb50(cost)],
      },
      {
        pattern: ['automaticamente', 'automatically'],
        run: ['STUDENT', 'FB50', fb50({ gl: '21700000' })],
        retry: ['STUDENT', 'FB50', fb50(cost)],
      },
      {
        pattern: ['conto secondario', 'secondary cost element'],
        run: ['STUDENT', 'FB50', fb50({ gl: '94100000', cc: '10101101' })],
        retry: ['STUDENT', 'FB50', fb50(cost)],
      },
      {
        pattern: ['elemento di costo', 'cost element'],
        run: ['STUDENT', 'FB50', fb50({ gl: '63000000' })],
        retry: ['STUDENT', 'FB50', fb50({ gl: '63000000', cc: '10101101' })],
      },
      {
        pattern: ['avc', 'avc'],
        run: ['STUDENT', 'FMX1', { fc: 'FC-ADM', ci: 'BENI', amount: '9000000' }],
        fix: () => must('STUDENT', 'FMBB', { fc: 'FC-ADM', ci: 'BENI', typ: 'SUPL', amount: '9000000' }),
      },
      {
        pattern: ['avc', 'availability'],
        run: ['STUDENT', 'FB60', { bp: '10100005', tax: 'V0', lines: [{ gl: '61500000', amt: '9000000', cc: '10101101' }] }],
        fix: () => must('STUDENT', 'FMBB', { fc: 'FC-ADM', ci: 'BENI', typ: 'SUPL', amount: '9000000' }),
      },
      {
        pattern: ['deficit', 'deficit'],
        run: ['STUDENT', 'MIGO', { mvt: '201', material: 'RM104', qty: '100000', cc: '1010PROD' }],
        fix: async () => {
          const po = await must('STUDENT', 'ME21N', { supp: '10100002', items: [{ mat: 'RM104', qty: '100000', price: '1' }] });
          await must('STUDENT', 'MIGO', { mvt: '101', po: po.docs.find((d) => d.kind === 'PO').id });
        },
      },
      ...['SU01', 'PFCG', 'SM20'].map((code) => ({
        pattern: ['transazione ' + code.toLowerCase(), 'transaction ' + code.toLowerCase()],
        run: [code === 'SU01' ? 'STUDENT' : 'GL_ACC', code, code === 'SU01' ? { id: 'HINTUSER' } : {}],
        retry: ['ADMIN', code, code === 'SU01' ? { id: 'HINTUSER' } : {}],
      })),
      {
        pattern: ['autorizza', 'authorized'],
        run: ['GL_ACC', 'VA01', { cust: '10200002', items: [{ mat: 'TG301', qty: '1' }] }],
        retry: ['STUDENT', 'VA01', { cust: '10200002', items: [{ mat: 'TG301', qty: '1' }] }],
      },
      {
        pattern: ['bloccato per controllo credito', 'credit-blocked'],
        setUp: async () => {
          const so = await must('STUDENT', 'VA01', { cust: '10200005', items: [{ mat: 'FG202', qty: '60' }] });
          order = so.docs.find((d) => d.kind === 'SO').id;
        },
        run: ['STUDENT', 'VL01N', () => ({ so: order })],
        fix: () => must('STUDENT', 'VKM1', { so: order }),
      },
      {
        pattern: ['tariffa', 'activity price'],
        run: ['STUDENT', 'KB21N', { sender: '10101101', act: 'MNT', qty: '2', rcv_cc: '1010PROD' }],
        fix: () => must('STUDENT', 'KP26', { cc: '10101101', act: 'MNT', rate: '40' }),
      },
      {
        pattern: ['obbligatorio', 'required entry'],
        run: ['STUDENT', 'FB50', fb50({ cc: '10101101' })],
        retry: ['STUDENT', 'FB50', fb50(cost)],
      },
    ];
    await withShell(async (page) => {
      const hintOf = (message, lang) =>
        page.evaluate(([m, l]) => {
          const before = S.lang;
          S.lang = l;
          const hint = errorHint(m);
          S.lang = before;
          return hint;
        }, [message, lang]);
      const rowHint = (pattern, lang) =>
        page.evaluate(([p, l]) => {
          const row = ERROR_HINTS.find((h) => h[0] === p);
          return row && '💡 ' + row[l === 'en' ? 2 : 1];
        }, [pattern, lang]);
      for (const c of cases) {
        const where = c.pattern.join(' / ');
        await c.setUp?.();
        const [user, code, params] = c.run;
        const body = typeof params === 'function' ? params() : params;
        for (const [i, lang] of ['it', 'en'].entries()) {
          const r = await tx(user, code, body, lang);
          assert.equal(r.type, 'E', `${where}: ${r.message}`);
          assert.equal(await hintOf(r.message, lang), await rowHint(c.pattern[i], lang), `${where}: ${r.message}`);
        }
        assert.equal(await rowHint(c.pattern[0], 'it'), await rowHint(c.pattern[1], 'it'), where);
        assert.equal(await rowHint(c.pattern[0], 'en'), await rowHint(c.pattern[1], 'en'), where);
        await c.fix?.();
        const [again, againCode, againParams] = c.retry || c.run;
        await must(again, againCode, typeof againParams === 'function' ? againParams() : againParams);
      }
    });
  });

  // A value that a field's help gives as an example is one the student can enter: each word of a
  // help in code form is a value that the field's value help offers, unless it is a transaction
  // code or one of the terms and tables the help explains.
  it('names in a field\'s help only values that its value help offers', async () => {
    await withShell(async (page) => {
      const faults = await page.evaluate(async () => {
        const terms = new Set(['FM', 'CO', 'BP', 'IVA', 'YCOA', 'IFRS', 'EM', 'FR', 'GR', 'IR', '4HANA',
          'OKB9', 'FLCU01', 'FLVN01', 'T001', 'TCURR']);
        const types = {};
        for (const t of S.meta.tx) {
          for (const f of t.fields) for (const x of [f, ...(f.cols || [])]) (types[x.n] ||= new Set()).add(x.t);
        }
        const out = [];
        for (const [name, f] of Object.entries(FIELDS)) {
          const offered = new Set();
          for (const t of types[name] || []) {
            const items = await api('/api/vh/' + encodeURIComponent(t) + '?q=');
            if (Array.isArray(items)) items.forEach((v) => offered.add(v.k));
          }
          if (!offered.size) continue;
          for (const w of `${f.h.it} ${f.h.en}`.match(/\b[A-Z0-9][A-Z0-9_-]+\b/g) || []) {
            if (!S.tx[w] && !terms.has(w) && !/^\d{1,3}$/.test(w) && !offered.has(w)) out.push(`${name}: ${w}`);
          }
        }
        return out;
      });
      assert.deepEqual(faults, []);
    });
  });

  it('answers a question about a transaction from the local search alone, and fast', async () => {
    await withShell(async (page) => {
      await page.click('#btutor');
      await page.waitForSelector('#side.open #chat .bubble.bot');
      const origin = new URL(started.server.base).origin;
      const requests = [];
      page.on('request', (r) => requests.push(r.url()));
      await page.fill('#tutor-q', 'come si registra una fattura fornitore con FB60?');
      await page.press('#tutor-q', 'Enter');
      await page.waitForSelector('#chat .bubble.bot:nth-of-type(3) a');
      assert.deepEqual(requests.filter((u) => new URL(u).origin !== origin || u.includes('/api/ai')), []);
      const reply = page.locator('#chat .bubble.bot').last();
      assert.match(await reply.locator('b').first().innerText(), /^FB60 – /);
      // The transaction's own chapter is among the links.
      const hrefs = await reply
        .locator('a')
        .evaluateAll((as) => as.map((a) => a.dataset.link || 'proc:' + a.dataset.proc));
      assert.ok(hrefs.includes('#/learn/fi-ap'), hrefs.join(' '));
      assert.equal(new Set(hrefs).size, hrefs.length, 'one link per page');

      // Stop words alone find nothing; accents do not matter.
      await page.fill('#tutor-q', 'che cosa è il');
      await page.press('#tutor-q', 'Enter');
      await page.waitForFunction(() => document.querySelectorAll('#chat .bubble.bot').length === 3);
      assert.match(await page.locator('#chat .bubble.bot').last().innerText(), /^Non ho trovato nulla/);
      const same = await page.evaluate(() => {
        const ids = (q) => searchKB(q, 5).map((h) => h.title).join('|');
        return ids('perché è bloccato l\'ordine?') === ids('perche e bloccato l\'ordine?');
      });
      assert.ok(same);
      // The forms of a word are one token, in either language and in the case they are typed in;
      // codes stay whole.
      const folded = await page.evaluate(() =>
        [
          ['sollecito', 'solleciti', 'sollecitare', 'Sollecito', 'dunning'],
          ['fattura', 'fatture', 'fatturare', 'invoice', 'invoices', 'invoiced', 'invoicing'],
          ['consegna', 'consegne', 'delivery', 'deliveries'],
          ['processo', 'processi', 'process', 'processes'],
          ['F-53'],
          ['S_ALR_87013611'],
        ].map((forms) => [...new Set(forms.map((w) => toks(w).join(' ')))]),
      );
      assert.deepEqual(folded, [['sollecit'], ['fattur'], ['consegn'], ['process'], ['f-53'], ['s_alr_87013611']]);

      // The whole knowledge base is built once; after that a search only scores it. The machine
      // is shared, so the bound is a ratio of the same run: builds and searches are taken in
      // turns, so that a busy moment slows both alike, and a search that built the base again
      // would cost at least a build.
      const ms = await page.evaluate(() => {
        const qs = TUTOR_SUGG.it.concat(TUTOR_SUGG.en, ['FB50 conto di riconciliazione', 'MIGO 101']);
        const builds = [];
        const times = [];
        for (let turn = 0; turn < 3; turn++) {
          KB = null;
          const b0 = performance.now();
          searchKB('build');
          builds.push(performance.now() - b0);
          for (const q of qs) {
            const t0 = performance.now();
            searchKB(q, 6);
            times.push(performance.now() - t0);
          }
        }
        const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
        return { build: median(builds), median: median(times), max: times[times.length - 1], docs: KB.docs.length };
      });
      console.log(
        `tutor search over ${ms.docs} documents: built in ${ms.build.toFixed(1)} ms, ` +
          `then median ${ms.median.toFixed(2)} ms, max ${ms.max.toFixed(2)} ms`,
      );
      assert.ok(ms.median * 10 < ms.build, JSON.stringify(ms));
    });
  });

  it('answers the usual questions with the transaction, chapter or FAQ that does it, in both languages', async () => {
    // [question, question, what may come first]: the transaction's page, its chapter, or an FAQ
    // that leads there.
    const ap = ['#/tx/F-53', '#/tx/F110', '#/learn/fi-ap'];
    const aa = (code) => [`#/tx/${code}`, '#/learn/fi-aa'];
    const dun = ['#/tx/F150', '#/learn/fi-ar'];
    const cases = [
      ['Come pago un fornitore?', 'How do I pay a supplier?', ap],
      ['Come pago una fattura?', 'How do I pay an invoice?', ap],
      ['Come sollecito un cliente?', 'How do I dun a customer?', dun],
      // Every form of the word finds the chapter, whatever else the question holds.
      ['Come funziona il sollecito?', 'How does dunning work?', dun],
      ['Come funzionano i solleciti?', 'How do reminders work?', dun],
      ['Quando sollecitare un cliente?', 'When do I send dunning reminders?', dun],
      ['Come creo un centro di costo?', 'How do I create a cost center?', ['#/tx/KS01', '#/learn/co-cca']],
      ['Come registro una consegna?', 'How do I post a delivery?', ['#/tx/VL01N', '#/learn/sd']],
      ['Come fatturo una consegna?', 'How do I bill a delivery?', ['#/tx/VF01', '#/learn/sd']],
      ['Come sblocco un ordine cliente bloccato?', 'How do I release a blocked sales order?', ['#/tx/VKM1']],
      ['Come eseguo il payroll?', 'How do I run payroll?', ['#/tx/PC00', '#/learn/hcm']],
      ['Come assumo un dipendente?', 'How do I hire an employee?', ['#/tx/PA30', '#/learn/hcm']],
      ['Come acquisto un cespite?', 'How do I buy an asset?', aa('F-90')],
      ['Come ammortizzo i cespiti?', 'How do I depreciate assets?', aa('AFAB')],
      ['Come vendo un cespite?', 'How do I sell an asset?', aa('ABAON')],
      ['Come registro il budget?', 'How do I enter a budget?', ['#/tx/FMBB', '#/learn/psm']],
      ['Come registro una fattura fornitore?', 'How do I post a supplier invoice?', ['#/tx/FB60', '#/learn/fi-ap']],
      ['Come creo un ordine d\'acquisto?', 'How do I create a purchase order?', ['#/tx/ME21N', '#/learn/mm']],
      ['Come registro un\'entrata merci?', 'How do I post a goods receipt?', ['#/tx/MIGO', '#/learn/mm']],
      ['Come storno un documento?', 'How do I reverse a document?', ['#/tx/FB08', '#/learn/fi-gl']],
      ['Come chiudo un periodo contabile?', 'How do I close a posting period?', ['#/tx/OB52', '#/learn/fi-close']],
    ];
    await withShell(async (page) => {
      const firsts = await page.evaluate((qs) => {
        const before = S.lang;
        const out = [];
        for (const [lang, col] of [['it', 0], ['en', 1]]) {
          S.lang = lang;
          for (const c of qs) {
            const hit = searchKB(c[col], 1)[0];
            out.push([c[col], hit ? hit.link || 'proc:' + hit.proc : 'nothing']);
          }
        }
        S.lang = before;
        return out;
      }, cases);
      const wrong = firsts.filter(([q, link], i) => !cases[i % cases.length][2].includes(link));
      assert.deepEqual(wrong, []);
    });
  });
});
