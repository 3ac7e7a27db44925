// The web client in Chromium against the real program: the shell (logon, the saved logon of a
// tab, logout, the command field, the router, the language switch and the six themes) and the
// transaction screen (generated forms, value help, presets and examples, results and tables).
// One program and one browser serve the whole run; every test has a browser context of its own
// (its own storage), so the tests run side by side. Each one fails on any error in the browser
// console.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';

import { DEMO_PWD, a11yFaults, failedToLoad, logOnShell, openApp, startForFile, withContext } from './harness.mjs';

const SHOTS = process.env.ZELBO_SHOTS || path.join(os.tmpdir(), 'zelbo-browser-shots');

// Pages open side by side, but not all at once: on a runner of two cores a page load waits for
// the others' scripts, and with every test's page loading together the slowest ran past their
// time limits.
const PAGES_AT_ONCE = 4;
// Value help, a route of the JSON API that is not built yet: while the program answers it as an
// unknown route, the browser's report of each 404 is expected, and the lists stay empty.
let vhLive = true;

// A call of the JSON API as STUDENT, outside the browser: fixtures are made through the program.
const apiCall = (pathAndQuery, body) => started.server.api('STUDENT', pathAndQuery, body);

const started = startForFile({
  setUp: async () => {
    const vh = await apiCall('/api/vh/dc');
    vhLive = !(vh.status === 404 && vh.json.error === 'unknown api');
    fs.mkdirSync(SHOTS, { recursive: true });
  },
});

// Runs `fn` with a fresh page in a context of its own, then checks the console stayed clean and
// never showed the password. `refused` names the API path whose 401 the test provokes on purpose,
// `missing` the one whose 404; with `unreachable`, the requests that find no program are expected
// too.
function withPage({ locale = 'it-IT', init, refused, missing, unreachable } = {}, fn) {
  const expected = (m) => {
    if (!failedToLoad(m)) return false;
    if (unreachable && m.text().includes('ERR_CONNECTION_REFUSED')) return true;
    const where = new URL(m.location().url).pathname;
    if (!vhLive && m.text().includes('status of 404') && where.startsWith('/api/vh/')) return true;
    if (missing && m.text().includes('status of 404') && where === missing) return true;
    return Boolean(refused && m.text().includes('status of 401') && where === refused);
  };
  const setup = init && ((context) => context.addInitScript(init));
  const options = { locale, viewport: { width: 1280, height: 800 }, expected, setup, secret: DEMO_PWD };
  return withContext(started.browser, options, fn);
}

async function logOn(page, user, pwd) {
  if (user !== undefined) await page.fill('#luser', user);
  if (pwd !== undefined) await page.fill('#lpwd', pwd);
  await page.click('#llogon');
}

const openShell = (page) => logOnShell(page, started.server.base);

function waitForHash(page, hash) {
  return page.waitForFunction((h) => location.hash === h, hash);
}

const text = (page, sel) => page.locator(sel).innerText();

describe('web client', { concurrency: PAGES_AT_ONCE }, () => {
  it('logs on as STUDENT, keeps the logon across a reload of the tab only, and logs off', async () => {
    await withPage({}, async (page, context) => {
      await openApp(page, started.server.base);
      assert.equal(await page.getAttribute('.users .u.on', 'data-id'), 'STUDENT');
      assert.equal(await page.inputValue('#luser'), 'STUDENT');
      assert.equal(await page.inputValue('#lpwd'), DEMO_PWD);
      await logOn(page);
      await page.waitForSelector('#sysbar');
      await waitForHash(page, '#/home');
      const sysbar = await text(page, '#sysbar');
      assert.match(sysbar, /Sistema: ZBQ · Client 100 · \S/);
      assert.match(sysbar, /Utente: STUDENT/);
      assert.equal(await page.getAttribute('#spaces button.on', 'data-space'), 'home');

      // The password is kept for this tab only: not in local storage, not in the address.
      const kept = await page.evaluate(() => ({
        local: JSON.stringify(Object.entries(localStorage)),
        saved: sessionStorage.getItem('zelbo.session'),
        url: location.href,
      }));
      assert.ok(!kept.local.includes(DEMO_PWD), kept.local);
      assert.ok(!kept.url.includes(DEMO_PWD), kept.url);
      // With the instance of the client it logged on to, which every reply names.
      const saved = JSON.parse(kept.saved);
      assert.match(String(saved.i), /^[0-9a-f]{24}$/);
      assert.deepEqual({ ...saved, i: undefined }, { u: 'STUDENT', p: DEMO_PWD, c: '100', i: undefined });

      await page.evaluate(() => (location.hash = '#/tx/FB50'));
      await page.reload();
      await page.waitForSelector('#sysbar');
      assert.equal(await page.locator('#login').count(), 0);
      assert.equal(await page.evaluate(() => location.hash), '#/tx/FB50');

      const tab = await context.newPage();
      await openApp(tab, started.server.base);
      assert.equal(await tab.locator('#sysbar').count(), 0);
      await tab.close();

      await page.click('#avatar');
      await page.click('.menu [data-act="logout"]');
      await page.waitForSelector('#login');
      assert.equal(await page.evaluate(() => sessionStorage.getItem('zelbo.session')), null);
      // The pages visited before stay in the history, but without a user nothing is shown.
      await page.goBack();
      await waitForHash(page, '#/home');
      assert.equal(await page.locator('#sysbar').count(), 0);
      assert.equal(await page.locator('#login').count(), 1);
    });
  });

  it('refuses a wrong logon with the server\'s text, then accepts the id in lower case', async () => {
    const cases = [
      {
        locale: 'it-IT',
        user: 'STUDENT',
        pwd: 'sbagliata',
        error: 'Autenticazione richiesta (utente/password)',
        logon: 'Accedi',
      },
      {
        locale: 'en-US',
        user: 'NOBODY',
        pwd: DEMO_PWD,
        error: 'Authentication required (user/password)',
        logon: 'Log on',
      },
    ];
    await Promise.all(
      cases.map((c) =>
        withPage({ locale: c.locale, refused: '/api/login' }, async (page) => {
          await openApp(page, started.server.base);
          assert.equal(await text(page, '#llogon'), c.logon);
          await logOn(page, c.user, c.pwd);
          await page.waitForSelector('#lerr:not(.hidden)');
          assert.equal(await text(page, '#lerr'), c.error);
          assert.equal(await page.locator('#sysbar').count(), 0);
          assert.equal(await page.evaluate(() => sessionStorage.getItem('zelbo.session')), null);

          await logOn(page, 'student', DEMO_PWD);
          await page.waitForSelector('#sysbar');
          assert.match(await text(page, '#sysbar'), /: STUDENT/);
        }),
      ),
    );
  });

  it('lists a client whose files cannot be read as one it cannot open, with the reason', async () => {
    const broken = path.join(started.server.dataDir, 'client-300.json');
    fs.writeFileSync(broken, '{broken');
    try {
      await withPage({}, async (page) => {
        await openApp(page, started.server.base);
        const option = page.locator('#lclient option[value="300"]');
        assert.equal(await option.evaluate((o) => o.disabled), true);
        assert.match(await option.innerText(), /non apribile/);
        assert.equal(await page.inputValue('#lclient'), '100');
        assert.match(await text(page, '#lbroken'), /300: .*client-300\.json/);
      });
    } finally {
      fs.rmSync(broken, { force: true });
    }
  });

  it('shows what the program set aside of a client with the reply that found it', async () => {
    // A client open in the program whose file another student's copy replaces: the next change
    // sets the copy aside before it is acknowledged, and its reply says where.
    const made = await fetch(started.server.base + '/api/wizard', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ client: '302', mode: 'empty' }),
    });
    assert.equal((await made.json()).ok, true);
    const file = path.join(started.server.dataDir, 'client-302.json');
    const copy = JSON.stringify({ ...JSON.parse(fs.readFileSync(file, 'utf8')), client_name: 'Altro' });
    const aside = file + '.from-outside-1';
    try {
      const init = () => {
        if (location.protocol === 'http:') localStorage.setItem('zelbo.client', '"302"');
      };
      await withPage({ init }, async (page) => {
        await openApp(page, started.server.base);
        fs.writeFileSync(file, copy);
        // The change that finds the copy in its client's place says so with its own reply.
        const type = await page.evaluate(async (pwd) => {
          const auth = 'Basic ' + btoa('ADMIN:' + pwd);
          const r = await api('/api/tx/SU01', { json: { id: 'NEWCOMER' }, headers: { authorization: auth } });
          return r.type;
        }, DEMO_PWD);
        assert.equal(type, 'S');
        const toast = page.locator('.toast', { hasText: 'messo da parte come' });
        await toast.waitFor();
        assert.match(await toast.innerText(), /client-302\.json\.from-outside-1/);
      });
      assert.equal(fs.readFileSync(aside, 'utf8'), copy);
    } finally {
      for (const name of ['client-302.json', 'client-302.log', 'client-302.json.from-outside-1']) {
        fs.rmSync(path.join(started.server.dataDir, name), { force: true });
      }
    }
  });

  it('keeps the login screen\'s choices of client, language and theme', async () => {
    // A client that the server no longer lists gives way to the demo client.
    const init = () => {
      if (location.protocol !== 'http:') return;
      if (!sessionStorage.getItem('seen')) localStorage.setItem('zelbo.client', '"999"');
      sessionStorage.setItem('seen', '1');
    };
    await withPage({ init }, async (page) => {
      await openApp(page, started.server.base);
      assert.equal(await page.inputValue('#lclient'), '100');
      assert.equal(await page.evaluate(() => localStorage.getItem('zelbo.client')), '"100"');

      await page.selectOption('#llang', 'en');
      await page.waitForFunction(() => document.querySelector('#llogon').innerText === 'Log on');
      await page.waitForSelector('.users .u.on');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');

      for (const id of ['horizon', 'evening', 'hcb', 'quartz', 'belize', 'classic']) {
        await page.selectOption('#ltheme', id);
        assert.equal(await page.getAttribute('html', 'data-theme'), id);
      }
      await page.reload();
      await page.waitForSelector('.users .u.on');
      assert.equal(await page.getAttribute('html', 'data-theme'), 'classic');
      assert.equal(await text(page, '#llogon'), 'Log on');
    });
  });

  it('opens transactions from the command field', async () => {
    const cases = [
      { type: '/nfb50', keys: ['Enter'], hash: '#/tx/FB50' },
      { type: '/OF.01', keys: ['Enter'], hash: '#/tx/F.01' },
      // A partial code opens the selected hit; arrow down selects the second.
      { type: 'fb5', keys: ['Enter'], hash: '#/tx/FB50' },
      { type: 'fb5', keys: ['ArrowDown', 'Enter'], hash: '#/tx/FB50L' },
      // Titles are searched without regard to accents: "liquidità".
      { type: 'liquidita', keys: ['Enter'], hash: '#/tx/FF7A' },
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const c of cases) {
        await page.evaluate(() => (location.hash = '#/home'));
        await waitForHash(page, '#/home');
        await page.fill('#q', c.type);
        await page.waitForSelector('#searchres:not(.hidden) .sr.on');
        for (const key of c.keys) await page.press('#q', key);
        await waitForHash(page, c.hash);
        assert.equal(await page.inputValue('#q'), '', c.type);
        assert.equal(await page.locator('#searchres').isHidden(), true, c.type);
      }
      // Nothing found: Enter leaves the page as it is.
      await page.fill('#q', 'zzzz');
      assert.equal(await text(page, '#searchres'), 'Nessun risultato');
      await page.press('#q', 'Enter');
      assert.equal(await page.evaluate(() => location.hash), cases.at(-1).hash);
    });
  });

  it('routes by the hash, marks the page\'s space and answers unknown pages with 404', async () => {
    const cases = [
      { hash: '#/', space: 'home' },
      { hash: '#/space/fin', space: 'fin' },
      { hash: '#/learn/fi-gl', space: 'learn' },
      { hash: '#/tx/FB50', space: null },
      { hash: '#/quiz/fi-gl', space: 'learn' },
      { hash: '#/se16/ACDOCA', space: 'tools' },
      { hash: '#/certs', space: 'learn' },
      { hash: '#/api', space: 'tools' },
      { hash: '#/nowhere', space: null, main: '404' },
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const c of cases) {
        await page.evaluate((h) => {
          document.querySelector('#main').replaceChildren();
          location.hash = h;
        }, c.hash);
        await page.waitForFunction(() => {
          const main = document.querySelector('#main');
          return main.children.length > 0 && !main.querySelector(':scope > .spinner');
        });
        const on = await page.$$eval('#spaces button.on', (bs) => bs.map((b) => b.dataset.space));
        assert.deepEqual(on, c.space ? [c.space] : [], c.hash);
        if (c.main) assert.equal(await text(page, '#main'), c.main);
      }

      await page.click('#spaces button[data-space="sd"]');
      await waitForHash(page, '#/space/sd');

      // F1 belongs to the application, not to the browser's help; Escape closes the panel.
      await page.keyboard.press('F1');
      await page.waitForSelector('#side.open');
      await page.keyboard.press('Escape');
      await page.waitForSelector('#side:not(.open)', { state: 'attached' });
    });
  });

  it('switches the language and redraws the shell in English', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      assert.equal(await text(page, '#blang'), 'IT');
      await page.click('#blang');
      await page.waitForFunction(() => document.querySelector('#blang').innerText === 'EN');

      const check = async () => {
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
        const sysbar = await text(page, '#sysbar');
        assert.match(sysbar, /System: ZBQ · Client 100/);
        assert.match(sysbar, /User: STUDENT/);
        assert.match(sysbar, /portable edition v1\.0\.0/);
        assert.equal(await text(page, '#spaces [data-space="fin"]'), '💰 Finance');
        assert.equal(
          await page.getAttribute('#q', 'placeholder'),
          'Search apps, transaction (/nFB50) or topic…',
        );
        await page.fill('#q', 'fb50l');
        assert.match(await text(page, '#searchres .sr.on'), /FB50L Post to ledger group/);
        await page.fill('#q', '');
        await page.click('#avatar');
        const menu = await text(page, '.menu');
        assert.match(menu, /Evening Horizon \(dark\)/);
        assert.match(menu, /Log off/);
        await page.mouse.click(640, 700);
        await page.waitForSelector('.menu', { state: 'detached' });
      };
      await check();
      // The choice is kept, and a reload logs on again in English.
      await page.reload();
      await page.waitForSelector('#sysbar');
      await check();

      await page.click('#blang');
      await page.waitForFunction(() => document.querySelector('#blang').innerText === 'IT');
      assert.match(await text(page, '#sysbar'), /Sistema: ZBQ/);
    });
  });

  it('applies each of the six themes from the user menu', async () => {
    // The page background of every theme, and whether it shows the spaces bar.
    const themes = [
      { id: 'horizon', bg: 'rgb(245, 246, 247)', spaces: true },
      { id: 'evening', bg: 'rgb(18, 23, 28)', spaces: true },
      { id: 'hcb', bg: 'rgb(0, 0, 0)', spaces: true },
      { id: 'quartz', bg: 'rgb(247, 247, 247)', spaces: true },
      { id: 'belize', bg: 'rgb(233, 238, 243)', spaces: true },
      { id: 'classic', bg: 'rgb(212, 208, 200)', spaces: false },
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const t of themes) {
        await page.click('#avatar');
        await page.click(`.menu [data-theme-id="${t.id}"]`);
        await page.waitForSelector('.menu', { state: 'detached' });
        assert.equal(await page.getAttribute('html', 'data-theme'), t.id);
        const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        assert.equal(bg, t.bg, t.id);
        assert.equal(await page.locator('#spaces').isVisible(), t.spaces, t.id);
        await page.screenshot({ path: path.join(SHOTS, `shell-${t.id}.png`) });
      }
      await page.click('#avatar');
      assert.equal(await text(page, '.menu button[data-theme-id="classic"]'), '✔ 🎨 SAP GUI classico (ECC) 🕹');
      assert.equal(await page.evaluate(() => localStorage.getItem('zelbo.theme')), '"classic"');
    });
  });

  it('names every control and column, keeps every part in a landmark and its headings in order', async () => {
    // The screens as a keyboard and a screen reader meet them, each once the step before it is
    // drawn; the classic theme draws My Home with a body of its own.
    const screens = [
      { name: 'login', open: (page) => openApp(page, started.server.base) },
      { name: 'home', open: (page) => logOn(page).then(() => page.waitForSelector('#home-fiori h1')) },
      { name: 'a form with lines', open: (page) => openTx(page, '#/tx/FB50') },
      {
        name: 'a report\'s result',
        open: async (page) => {
          await openTx(page, '#/tx/FBL3N/key=11001000&_run=1');
          await wholeTable(page, '#txres');
        },
      },
      { name: 'the help panel', open: (page) => page.keyboard.press('F1').then(() => page.waitForSelector('#side.open .help-sec')) },
      {
        name: 'the user menu',
        open: async (page) => {
          await page.keyboard.press('Escape');
          await page.click('#avatar');
          await page.waitForSelector('.menu');
        },
      },
      {
        name: 'the classic theme\'s menu tree',
        open: async (page) => {
          await page.click('.menu [data-theme-id="classic"]');
          await page.evaluate(() => (location.hash = '#/home'));
          await page.waitForSelector('#easy h1');
        },
      },
    ];
    for (const locale of ['it-IT', 'en-US']) {
      await withPage({ locale }, async (page) => {
        for (const screen of screens) {
          await screen.open(page);
          assert.deepEqual(await a11yFaults(page), [], `${locale}: ${screen.name}`);
        }
        // The names a screen reader says where the markup alone has none: the delete column of a
        // lines table, the spaces bar and the system bar.
        await openTx(page, '#/tx/FB50');
        const names = await page.evaluate(() => ({
          del: document.querySelector('[data-f="lines"] thead th:last-child').textContent,
          spaces: document.querySelector('nav#spaces').getAttribute('aria-label'),
          sysbar: document.querySelector('#sysbar').closest('section[aria-label]')?.getAttribute('aria-label'),
        }));
        assert.deepEqual(
          names,
          locale === 'it-IT'
            ? { del: 'Elimina riga', spaces: 'Aree', sysbar: 'Sistema' }
            : { del: 'Delete row', spaces: 'Spaces', sysbar: 'System' },
        );
      });
    }
  });
});

// ---- transaction screen ---------------------------------------------------------------------

// Shows the screen of a hash (drawn again when the hash is already there) and waits for its form,
// or for the error box of a code that is not in the catalog.
async function openTx(page, hash) {
  await page.evaluate((h) => {
    document.querySelector('#main').replaceChildren();
    if (location.hash === h) route();
    else location.hash = h;
  }, hash);
  await page.waitForSelector('#main #txform, #main > .msg.E');
}

// Posts an FB50 document of lines [account, S or H, amount, cost center] through the API and
// returns its number.
async function postFb50(text, lines) {
  const r = await apiCall('/api/tx/FB50', {
    text,
    lines: lines.map(([gl, dc, amt, cc]) => ({ gl, dc, amt, cc })),
  });
  assert.equal(r.json.type, 'S', r.json.message);
  return r.json.docs[0].id.split('/')[1];
}

const lineControl = (row, col) => `[data-f="lines"] tbody tr:nth-child(${row}) [data-c="${col}"] .ctl`;

// A client of the test's own, empty as the wizard makes it, so that the demo client stays as the
// other tests find it; returns a call of a transaction there as STUDENT, which must succeed.
async function ownClient(client) {
  const made = await fetch(started.server.base + '/api/wizard', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ client, mode: 'empty' }),
  });
  assert.equal(made.status, 200);
  return async (code, body) => {
    const r = await apiCall(`/api/tx/${code}?sap-client=${client}`, body);
    assert.ok(['S', 'I'].includes(r.json.type), `${code}: ${r.json.message}`);
    return r.json;
  };
}

// Logs on to `client` from a new logon screen and waits for the shell.
async function openShellOf(page, client) {
  await openApp(page, started.server.base);
  await page.waitForSelector(`#lclient option[value="${client}"]`, { state: 'attached' });
  await page.selectOption('#lclient', client);
  await page.waitForSelector('.users .u.on');
  await logOn(page);
  await page.waitForSelector('#sysbar');
}

// The cells of the totals row of the first table in `scope`, by column heading; null without one.
// The first result table under `scope` once all its rows are drawn (the rows after its first
// come while the page is idle).
const wholeTable = (page, scope) => page.waitForSelector(`${scope} table.grid:not([data-drawing])`);

// The totals row of the table, the server's or the one the page adds below the rows.
const totalsRow = async (page, scope) => {
  await wholeTable(page, scope);
  return page.$eval(`${scope} table.grid`, (table) => {
    const row = table.querySelector('tbody tr.tot, tfoot tr.tot');
    if (!row) return null;
    const heads = [...table.tHead.rows[0].cells].map((c) => c.innerText.trim());
    return Object.fromEntries(heads.map((h, i) => [h, row.cells[i].textContent]));
  });
};

describe('transaction screen', { concurrency: PAGES_AT_ONCE }, () => {
  it('posts FB50 from its example and shows the document link and the calculation', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      await openTx(page, '#/tx/FB50');
      assert.equal(await text(page, '.apphead h1'), 'Registra scrittura Co.Ge.');
      assert.equal(await text(page, '.apphead .code'), 'FB50');
      assert.equal(await text(page, '.apphead .chip'), '📒 Contabilità generale');
      assert.equal(await page.locator('[data-f="lines"] tbody tr').count(), 2);

      await page.click('#txexample');
      assert.equal(
        await text(page, '.toast'),
        'Dati di esempio inseriti: controllali e premi Registra',
      );
      // The credit indicator of a selection list is kept even before (or without) its options.
      assert.equal(await page.inputValue(lineControl(2, 'dc')), 'H');
      assert.equal(await page.inputValue(lineControl(1, 'cc')), '10101101');

      await page.click('#txrun');
      const message = (await text(page, '#txres .msg')).trim();
      const m = /^✅ Documento (\d+) registrato nella società 1010$/.exec(message);
      assert.ok(m, message);
      const node = page.locator('#txres .flow .node');
      assert.equal(await node.count(), 1);
      // The entry is named with its fiscal year, as numbers start again every year.
      const [label, id] = (await node.innerText()).split('\n');
      assert.equal(label, '📒 Doc. contabile');
      assert.match(id, new RegExp(`^1010/${m[1]}/\\d{4}$`));
      assert.deepEqual(await page.$$eval('#txres .calc li', (li) => li.map((x) => x.innerText)), [
        'Totale Dare = 35,00, totale Avere = 35,00 → saldo 0,00',
      ]);
      const recent = await page.evaluate(() => JSON.parse(localStorage.getItem('zelbo.recent')));
      assert.equal(recent[0], 'FB50');

      await node.click();
      await waitForHash(page, `#/doc/JE/${id}`);
    });
  });

  // What the course shows as a worked example works: every example posts or runs as it is filled,
  // on the demo client, one after the other as a student would try them.
  it('posts or runs every transaction that has an example, from its example alone', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      const failed = [];
      for (const code of await page.evaluate(() => Object.keys(EXAMPLES))) {
        await openTx(page, '#/tx/' + code);
        await page.click('#txexample');
        await page.click('#txrun');
        const msg = page.locator('#txres .msg');
        await msg.waitFor();
        if (!/\bmsg (S|I)\b/.test(await msg.getAttribute('class'))) {
          failed.push(`${code}: ${(await msg.innerText()).trim()}`);
        }
      }
      assert.deepEqual(failed, []);
    });
  });

  it('shows a refused run with the server\'s message and its hint, and keeps the form', async () => {
    const cases = [
      {
        code: 'FB50',
        edit: (page) => page.fill(lineControl(2, 'amt'), '30'),
        message: 'Saldo del documento diverso da zero: 5,00 (Dare ≠ Avere)',
        hint: '💡 Somma Dare ≠ somma Avere: controlla importi e indicatori S/H.',
        kept: [lineControl(2, 'amt'), '30'],
      },
      {
        locale: 'en-US',
        code: 'FB50',
        // Leaving the emptied account closes its value help, which would cover the run button.
        edit: async (page) => {
          await page.fill(lineControl(1, 'gl'), '');
          await page.locator(lineControl(1, 'gl')).blur();
        },
        message: "Fill in required entry field 'Account'",
        hint: '💡 Fill in the field marked with *.',
        kept: [lineControl(1, 'amt'), '35'],
      },
      {
        user: 'GL_ACC',
        code: 'VA01',
        warning:
          "🔒 Non autorizzato con i tuoi ruoli – SAP_BR_GL_ACCOUNTANT. Puoi leggere la pagina ma l'esecuzione verrà rifiutata: è il controllo autorizzazioni (PFCG).",
        edit: (page) => page.fill('[data-f="cref"] .ctl', 'PO-42'),
        message:
          'Nessuna autorizzazione per la transazione VA01 (utente GL_ACC, ruoli: SAP_BR_GL_ACCOUNTANT)',
        hint: '💡 Il tuo utente non ha il ruolo necessario: guarda PFCG o rientra come STUDENT.',
        kept: ['[data-f="cref"] .ctl', 'PO-42'],
      },
    ];
    await Promise.all(
      cases.map((c) =>
        withPage({ locale: c.locale }, async (page) => {
          await openApp(page, started.server.base);
          await logOn(page, c.user);
          await page.waitForSelector('#sysbar');
          await openTx(page, '#/tx/' + c.code);
          if (c.warning) assert.equal(await text(page, '.page > .msg.W'), c.warning);
          await page.click('#txexample');
          await c.edit(page);
          await page.click('#txrun');
          await page.waitForSelector('#txres .msg.E');
          assert.equal(await text(page, '#txres .msg .hint'), c.hint, c.code);
          assert.equal(
            (await text(page, '#txres .msg')).replace(c.hint, '').trim(),
            '⛔ ' + c.message,
          );
          assert.equal(await page.inputValue(c.kept[0]), c.kept[1]);
        }),
      ),
    );
  });

  it('says as an error in the interface language that the program does not answer, and what to do', async () => {
    const said = {
      'it-IT': '⛔ Il programma Zelbo non risponde: avvialo di nuovo (o attendi che riparta) e ricarica la pagina.',
      'en-US': '⛔ The Zelbo program does not answer: start it again (or wait for it to restart) and reload the page.',
    };
    await Promise.all(
      Object.keys(said).map((locale) =>
        withPage({ locale, unreachable: true }, async (page) => {
          await openShell(page);
          await openTx(page, '#/tx/FB50');
          // From here on the page's requests find no program, as once it has been stopped.
          await page.route('**/api/**', (r) => r.abort('connectionrefused'));
          await page.click('#txrun');
          await page.waitForSelector('#txres .msg');
          assert.equal(await page.getAttribute('#txres .msg', 'class'), 'msg E', locale);
          assert.equal(await text(page, '#txres .msg'), said[locale]);
          // My Home cannot load its figures: the same words in the page's place, no stack trace.
          await page.evaluate(() => {
            location.hash = '#/home';
          });
          await page.waitForSelector('#main > .msg.E');
          assert.equal(await text(page, '#main > .msg.E'), said[locale]);
        }),
      ),
    );
  });

  it('takes the hint of the first pattern that the message holds, in any case', async () => {
    const hints = {
      period: '💡 Apri il periodo con OB52 o usa una data in un periodo aperto.',
      periodEn: '💡 Open the period with OB52 or use a date in an open period.',
      required: '💡 Compila il campo indicato con *.',
      requiredEn: '💡 Fill in the field marked with *.',
      balance: '💡 Somma Dare ≠ somma Avere: controlla importi e indicatori S/H.',
      role: '💡 Il tuo utente non ha il ruolo necessario: guarda PFCG o rientra come STUDENT.',
      stockEn: '💡 Insufficient stock: check MMBE, order and receive goods (ME21N, MIGO 101) or produce (CO01, CO11N).',
      gross: "💡 L'importo lordo è un controllo: deve essere imponibile + IVA. Correggilo o lascialo vuoto.",
      general:
        "💡 Leggi il messaggio, correggi il campo indicato e riprova. Il tutor 💬 può spiegare l'errore.",
      generalEn: '💡 Read the message, fix the field and retry. The tutor 💬 can explain the error.',
    };
    const cases = [
      ['it', 'Periodo 2026/12 non aperto per la società 1010 (vedi OB52)', hints.period],
      ['en', 'Posting period 2026/12 is not open for company code 1010 (see OB52)', hints.periodEn],
      ['it', "Inserire un valore nel campo obbligatorio 'Conto'", hints.required],
      ['en', "Fill in required entry field 'Account'", hints.requiredEn],
      // "saldo" stands before "obbligatorio", so the balance hint wins; the gross amount's check
      // speaks of a balance too, and its own row stands before that.
      ['it', 'Saldo del documento diverso da zero: 5,00 (campo obbligatorio)', hints.balance],
      ['it', 'Saldo non zero: importo lordo 10,00 ≠ imponibile+IVA 12,20', hints.gross],
      ['it', 'NESSUNA AUTORIZZAZIONE PER LA TRANSAZIONE VA01', hints.role],
      ['en', 'Deficit of unrestricted stock for material RM104: available 1, required 2', hints.stockEn],
      // A shortage at backflush names what is required, but no field is missing.
      ['en', 'Backflush not possible: component RM104 available 1, required 2 (check COGI/MMBE)', hints.generalEn],
      ['it', 'Transazione CO11N non ancora disponibile', hints.general],
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      const got = await page.evaluate(
        (cs) =>
          cs.map(([lang, message]) => {
            S.lang = lang;
            return errorHint(message);
          }),
        cases,
      );
      assert.deepEqual(got, cases.map((c) => c[2]));
    });
  });

  it('sends ticked flags, false for unticked pgi, release, backflush and gr, and no empty fields', async () => {
    const empty = { gl: '', dc: '', amt: '', cc: '', order: '', text: '' };
    // Keys that name nothing in the demo client, so that no run changes it.
    const cases = [
      { code: 'CO11N', fill: { order: '9999999' }, body: { order: '9999999', backflush: false, gr: false } },
      {
        code: 'CO11N',
        fill: { order: '9999999', qty: '5', backflush: true },
        body: { order: '9999999', qty: '5', backflush: true, gr: false },
      },
      { code: 'VL01N', fill: { so: '9999999' }, body: { so: '9999999', pgi: false } },
      // A partner that does not exist has no flags to show: only the one ticked is sent.
      { code: 'BPCH', fill: { id: '99999999', pay_block: true }, body: { id: '99999999', pay_block: true } },
      { code: 'FB50', fill: {}, body: { lines: [empty, empty] } },
    ];
    await withPage({ missing: '/api/doc/BP/99999999' }, async (page) => {
      await openShell(page);
      for (const c of cases) {
        await openTx(page, '#/tx/' + c.code);
        for (const [name, value] of Object.entries(c.fill)) {
          const control = `[data-f="${name}"] .ctl`;
          if (value === true) await page.check(control);
          else await page.fill(control, value);
        }
        const [request] = await Promise.all([
          page.waitForRequest(
            (r) => r.method() === 'POST' && new URL(r.url()).pathname === '/api/tx/' + c.code,
          ),
          page.click('#txrun'),
        ]);
        assert.deepEqual(request.postDataJSON(), c.body, c.code);
        await page.waitForSelector('#txres .msg');
      }
    });
  });

  // A change screen shows the partner's blocks as the partner has them and sends every flag it
  // shows: a block is taken off as it was put on, and naming a blocked partner and pressing Enter
  // at once keeps the block. What each run stores is read back from the client file.
  it('shows a partner\'s blocks as they stand and sends every flag it shows, ticked or not', async () => {
    const at = await ownClient('260');
    const supplier = (await at('BP', { name: 'Fornitore Bloccabile', supp: true })).docs[0].id;
    const file = path.join(started.server.dataDir, 'client-260.json');
    const stored = () => {
      try {
        const bp = JSON.parse(fs.readFileSync(file, 'utf8')).bps.find((b) => b.id === supplier);
        return [bp.blocked, bp.pay_block];
      } catch {
        return null; // not written yet, or being replaced this moment
      }
    };
    // The client file holds a change once the program has folded its change log into it.
    const storedAs = async (want, where) => {
      for (const until = Date.now() + 60000; Date.now() < until; ) {
        if (JSON.stringify(stored()) === JSON.stringify(want)) break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assert.deepEqual(stored(), want, where);
    };
    const flags = ['blocked', 'pay_block', 'add_cust', 'add_supp'];
    for (const [locale, flag, changed] of [
      ['it-IT', 'blocked', 'modificato'],
      ['en-US', 'pay_block', 'changed'],
    ]) {
      const other = flag === 'blocked' ? 'pay_block' : 'blocked';
      await withPage({ locale }, async (page) => {
        await openShellOf(page, '260');
        // Run with the boxes as `ticked` says once the partner's blocks show: the request carries
        // all four flags as they show.
        const runWith = async (ticked, where) => {
          await openTx(page, '#/tx/BPCH/id=' + supplier);
          await page.waitForFunction((id) => document.querySelector('#txform').dataset.flagsOf === id, supplier);
          const shown = {};
          for (const f of flags) shown[f] = await page.isChecked(`[data-f="${f}"] .ctl`);
          for (const [f, on] of Object.entries(ticked)) await page.setChecked(`[data-f="${f}"] .ctl`, on);
          const [request] = await Promise.all([
            page.waitForRequest((r) => r.method() === 'POST' && new URL(r.url()).pathname === '/api/tx/BPCH'),
            page.click('#txrun'),
          ]);
          const sent = request.postDataJSON();
          assert.deepEqual(sent, { id: supplier, ...Object.fromEntries(flags.map((f) => [f, sent[f]])) }, where);
          await page.waitForSelector('#txres .msg.S');
          assert.match(await text(page, '#txres .msg'), new RegExp(`BP ${supplier} ${changed}`));
          return { shown, sent };
        };
        const before = stored() || [false, false];
        const on = await runWith({ [flag]: true }, `${flag} ticked`);
        assert.equal(on.shown[flag], false, locale);
        assert.equal(on.sent[flag], true);
        await storedAs(flag === 'blocked' ? [true, before[1]] : [before[0], true], `${flag} stored`);
        // Named and run at once, without leaving the field: the block the partner has is kept.
        await openTx(page, '#/tx/BPCH');
        await page.fill('[data-f="id"] .ctl', supplier);
        const [kept] = await Promise.all([
          page.waitForRequest((r) => r.method() === 'POST' && new URL(r.url()).pathname === '/api/tx/BPCH'),
          page.press('[data-f="id"] .ctl', 'Enter'),
        ]);
        assert.equal(kept.postDataJSON()[flag], true, `${flag} kept by Enter`);
        await page.waitForSelector('#txres .msg.S');
        // Shown ticked, as the partner has it; unticked, it is sent as false and taken off.
        const off = await runWith({ [flag]: false }, `${flag} unticked`);
        assert.equal(off.shown[flag], true, locale);
        assert.equal(off.sent[flag], false);
        assert.equal(off.sent[other], off.shown[other]);
        await storedAs([false, false], `${flag} taken off`);
      });
    }
    // Unblocked, the supplier takes invoices again.
    await at('FB60', { bp: supplier, gross: 122, lines: [{ gl: '63000000', amt: 100, cc: '10101101' }] });
  });

  // A date the browser cannot read (typed in part) has no value: the run stops there, with the
  // field marked and a message in the interface language, and sends nothing.
  it('refuses a date typed in part, marks its field and sends nothing', async () => {
    for (const [locale, message] of [
      ['it-IT', /^Il campo '(.+)' non contiene una data o un numero completo: completarlo o svuotarlo$/],
      ['en-US', /^The field '(.+)' does not hold a complete date or number: complete it or empty it$/],
    ]) {
      await withPage({ locale }, async (page) => {
        await openShell(page);
        const posts = [];
        page.on('request', (r) => r.method() === 'POST' && r.url().includes('/api/tx/') && posts.push(r.url()));
        for (const code of ['FB50', 'MIGO', 'F-28']) {
          await openTx(page, '#/tx/' + code);
          await page.click('#txexample');
          const date = '[data-f="pdate"] .ctl';
          await page.fill(date, '');
          await page.focus(date);
          await page.keyboard.type('11');
          assert.equal(await page.inputValue(date), '', code);
          await page.click('#txrun');
          await page.waitForSelector('#txres .msg.E');
          const shown = (await text(page, '#txres .msg')).split('\n')[0].replace(/^⛔\s*/, '');
          const m = message.exec(shown);
          assert.ok(m, `${code}: ${shown}`);
          assert.equal(m[1], await page.evaluate((c) => fieldLabel(c, 'pdate'), code));
          assert.equal(await page.getAttribute(date, 'aria-invalid'), 'true', code);
          assert.ok(await page.$eval(date, (el) => el === document.activeElement), code);
        }
        assert.deepEqual(posts, [], 'nothing sent');
      });
    }
  });

  // A Σ row sums what adds up in the books and nothing else: a movement list of one material adds
  // up to its stock, the stock values to what inventory holds, the depreciation of a plan to the
  // asset's cost, a journal entry's lines to zero; a price, a book value carried from year to year
  // and a quantity of two units get no total, and the liquidity forecast, whose last row is the
  // cumulative of the others, none at all.
  it('totals only the columns that add up, each a total of the books, in both languages', async () => {
    const at = await ownClient('270');
    const sheet = (await at('MM01', { mtype: 'ROH', desc: 'Lamiera', price: 10 })).docs[0].id;
    const valve = (await at('MM01', { mtype: 'HAWA', desc: 'Valvola', price: 5, uom: 'EA' })).docs[0].id;
    await at('MIGO', { mvt: '561', material: sheet, qty: 10 });
    await at('MIGO', { mvt: '561', material: sheet, qty: 5.5 });
    await at('MIGO', { mvt: '201', material: sheet, qty: 2, cc: '10101101' });
    await at('MIGO', { mvt: '561', material: valve, qty: 4 });
    const supplier = (await at('BP', { name: 'Fornitore', supp: true })).docs[0].id;
    await at('ME21N', {
      supp: supplier,
      items: [
        { mat: sheet, qty: 3, price: 10 },
        { mat: valve, qty: 2, price: 5 },
      ],
    });
    const asset = (await at('AS01', { cls: '3000', desc: 'Pressa', cc: '10101101', life_m: 24 })).docs[0].id;
    await at('ABZON', { asset, amount: 2400 });
    const entry = (
      await at('FB50', {
        lines: [
          { gl: '67000000', dc: 'S', amt: '250', cc: '10101101' },
          { gl: '11001000', dc: 'H', amt: '250' },
        ],
      })
    ).docs[0].id;
    const inventory = (await apiCall('/api/kpi?sap-client=270')).json.stock_value;
    const sheetStock = (await at('MMBE', { material: sheet })).tables[0].rows[0];

    for (const locale of ['it-IT', 'en-US']) {
      await withPage({ locale }, async (page) => {
        await openShellOf(page, '270');
        const L = (it, en) => (locale === 'it-IT' ? it : en);
        // A number as the page writes it.
        const shownAs = (v, d = 2, most = d) => page.evaluate(([x, a, b]) => nf(x, a, b), [v, d, most]);
        const report = async (hash) => {
          await openTx(page, hash);
          await page.waitForSelector('#txres table.grid');
          return totalsRow(page, '#txres');
        };

        const movements = await report(`#/tx/MB51/material=${sheet}&_run=1`);
        assert.equal(movements[L('Qtà', 'Qty')], await shownAs(sheetStock.qty, 0, 3));
        assert.equal(movements[L('Valore', 'Value')], await shownAs(sheetStock.value));

        const stock = await report('#/tx/MMBE/_run=1');
        assert.equal(stock[L('Valore', 'Value')], await shownAs(inventory));
        assert.equal(stock[L('Prezzo', 'Price')], '');
        assert.equal(stock[L('Libero', 'Unrestricted')], '', 'kilograms and pieces');

        const plan = await report(`#/tx/AW01N/asset=${asset}&_run=1`);
        assert.equal(plan[L('Ammortamento', 'Depreciation')], await shownAs(2400));
        assert.equal(plan[L('Valore inizio', 'Start NBV')], '');
        assert.equal(plan[L('Valore fine', 'End NBV')], '');

        assert.equal(await report('#/tx/FF7A/_run=1'), null, 'the liquidity forecast');
        assert.equal(await report('#/tx/ME2N/_run=1'), null, 'prices and quantities of two units');

        await page.evaluate((h) => (location.hash = h), `#/doc/JE/${entry}`);
        await page.waitForSelector('#main .doc table.grid');
        const lines = await totalsRow(page, '#main .doc');
        assert.equal(lines[L('Importo', 'Amount')], await shownAs(0));
      });
    }
  });

  it('sorts Italian amounts as numbers and exports the table as Italian CSV', async () => {
    await postFb50('ordinamento', [
      ['67000000', 'S', '12345.67', '10101101'],
      ['67000000', 'S', '999', '10101101'],
      ['11001000', 'H', '13344.67', ''],
    ]);
    await withPage({}, async (page) => {
      await openShell(page);
      // A preset with _run fills the form and runs it at once.
      await openTx(page, '#/tx/FBL3N/key=67000000&_run=1');
      await page.waitForSelector('#txres table.grid');
      assert.equal(await page.inputValue('[data-f="key"] .ctl'), '67000000');

      // The amounts as shown, the totals row marked.
      const column = async () => {
        await wholeTable(page, '#txres');
        return page.evaluate(() => {
          const table = document.querySelector('#txres table.grid');
          const i = [...table.tHead.rows[0].cells].findIndex((c) => c.innerText === 'Importo');
          return [...table.querySelectorAll('tbody tr, tfoot tr')].map(
            (r) => (r.classList.contains('tot') ? 'Σ ' : '') + r.cells[i].textContent,
          );
        });
      };
      const value = (t) => Number(t.replace(/\./g, '').replace(',', '.'));
      for (const order of ['asc', 'desc']) {
        await page.click('#txres th .sort:text-is("Importo")');
        const shown = await column();
        assert.match(shown.at(-1), /^Σ /, order);
        const amounts = shown.slice(0, -1);
        const sorted = amounts.slice().sort((a, b) => (order === 'asc' ? 1 : -1) * (value(a) - value(b)));
        assert.deepEqual(amounts, sorted, order);
        // As text "12.345,67" would come first, and read with "." as the decimal mark, too.
        const [small, large] = [amounts.indexOf('999,00'), amounts.indexOf('12.345,67')];
        assert.ok(small >= 0 && large >= 0 && (order === 'asc') === small < large, order);
      }

      const [file] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('#txres [data-csv]').first().click(),
      ]);
      assert.equal(file.suggestedFilename(), 'FBL3N.csv');
      const csv = fs.readFileSync(await file.path(), 'utf8');
      assert.ok(csv.startsWith('\ufeff'), 'a byte-order mark');
      assert.ok(!csv.endsWith('\n'), 'no line break after the last line');
      const lines = csv.slice(1).split('\r\n');
      for (const line of lines) assert.match(line, /^"(?:[^"]|"")*"(?:;"(?:[^"]|"")*")*$/);
      assert.ok(lines[0].includes('"Importo/Amount"'), lines[0]);
      assert.ok(lines[0].includes('"Conto o BP/Account or BP"'), lines[0]);
      assert.ok(lines.some((l) => l.includes('"12345,67"')), 'a decimal comma, no grouping');
    });
  });

  it('stores an FB50 amount as each language types it and shows it in that language\'s one form', async () => {
    // "1.500" is fifteen hundred in Italian and one and a half in English; four-digit amounts are
    // grouped in Italian too.
    // Each amount as typed, as stored and as shown.
    const languages = [
      {
        locale: 'it-IT',
        amounts: [['1.234,56', 1234.56, '1.234,56'], ['1.500', 1500, '1.500,00'], ['1,500', 1.5, '1,50']],
      },
      {
        locale: 'en-US',
        amounts: [['1,234.56', 1234.56, '1,234.56'], ['1,500', 1500, '1,500.00'], ['1.500', 1.5, '1.50']],
      },
    ];
    await Promise.all(
      languages.map(({ locale, amounts }) =>
        withPage({ locale }, async (page) => {
          await openApp(page, started.server.base);
          await logOn(page);
          await page.waitForSelector('#sysbar');
          for (const [typed, stored, shown] of amounts) {
            const where = `${locale} ${typed}`;
            await openTx(page, '#/tx/FB50');
            await page.click('#txexample');
            await page.fill(lineControl(1, 'amt'), typed);
            await page.fill(lineControl(2, 'amt'), typed);
            await page.click('#txrun');
            const node = page.locator('#txres .flow .node');
            await node.waitFor();
            const id = (await node.innerText()).split('\n')[1];
            const doc = await apiCall('/api/doc/JE/' + id);
            const posted = doc.json.tables[0].rows.map((r) => r.amt);
            assert.deepEqual(posted, [stored, -stored], where);

            await node.click();
            await waitForHash(page, `#/doc/JE/${id}`);
            await page.waitForSelector('#main .doc table.grid');
            const cells = await page.$$eval('#main .doc .rtable', (ts) =>
              [...ts[0].querySelectorAll('td.n')].map((c) => c.innerText),
            );
            assert.ok(cells.includes(shown) && cells.includes('-' + shown), `${where}: ${cells}`);
            const tAccounts = await page.$$eval('#main .doc .tacc .dr', (d) => d.map((c) => c.innerText));
            assert.ok(tAccounts.includes(shown), `${where}: ${tAccounts}`);

            await openTx(page, '#/tx/FBL3N/key=11001000&_run=1');
            await wholeTable(page, '#txres');
            const row = await page.$$eval(
              '#txres table.grid tbody tr',
              (rows, n) => {
                const found = rows.find((r) => [...r.cells].some((c) => c.textContent === n));
                return found ? [...found.cells].map((c) => c.textContent) : [];
              },
              id,
            );
            assert.ok(row.includes('-' + shown), `${where}: ${row}`);
          }
          // What rounds to zero has no sign: a balance that nets out is no debt.
          const zero = locale === 'it-IT' ? '0,00' : '0.00';
          assert.deepEqual(await page.evaluate(() => [nf(-6.8e-13, 2), nf(-0.004, 2)]), [zero, zero]);
        }),
      ),
    );
  });

  it('opens the document display from FB03, and stays on the form for a missing document', async () => {
    const doc = await postFb50('FB03', [
      ['67000000', 'S', '12', '10101101'],
      ['11001000', 'H', '12', ''],
    ]);
    await withPage({}, async (page) => {
      await openShell(page);
      await openTx(page, '#/tx/FB03/doc=999999999');
      const field = '[data-f="doc"] .ctl';
      assert.equal(await page.inputValue(field), '999999999');
      await page.press(field, 'Enter');
      await page.waitForSelector('#txres .msg.E');
      assert.equal(await page.evaluate(() => location.hash), '#/tx/FB03/doc=999999999');

      await page.fill(field, doc);
      await page.press(field, 'Enter');
      // The display of the entry of this year, which the link names.
      await page.waitForFunction((h) => location.hash.startsWith(h), `#/doc/JE/1010/${doc}/`);
    });
  });

  it('runs a report without required fields on open, and after a preset only with _run', async () => {
    const cases = [
      { hash: '#/tx/SM20', runs: true },
      { hash: '#/tx/FBL3N/key=11001000', runs: false, filled: ['key', '11001000'] },
      { hash: '#/tx/FAGLB03/ledger=0L&_run=1', runs: true, filled: ['ledger', '0L'] },
      { hash: '#/tx/FB03', runs: false },
      { hash: '#/tx/FB50', runs: false },
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const c of cases) {
        await openTx(page, c.hash);
        // A run starts while the screen is drawn: its spinner is there as soon as the form is.
        assert.equal((await page.locator('#txres').innerHTML()) !== '', c.runs, c.hash);
        if (c.filled) assert.equal(await page.inputValue(`[data-f="${c.filled[0]}"] .ctl`), c.filled[1]);
        if (c.runs) await page.waitForSelector('#txres .msg');
      }
    });
  });

  it('cancels the material document of the value help row picked, not its namesake of today', async () => {
    // A client of its own, so that the demo client stays as the other tests find it: material
    // document 4900000001 of last year and of this year, each a receipt of stock.
    const at230 = await ownClient('230');
    const material = await at230('MM01', { mtype: 'ROH', desc: 'Lamiera', price: 10 });
    const year = new Date().getFullYear();
    const keys = [];
    for (const [pdate, qty] of [[`${year - 1}-12-01`, 5], ['', 3]]) {
      const r = await at230('MIGO', { mvt: '561', material: material.docs[0].id, qty, pdate });
      keys.push(r.docs[0].id);
    }
    const [lastYears, todays] = keys;
    assert.equal(lastYears.split('/')[0], todays.split('/')[0]);

    await withPage({}, async (page) => {
      await openShellOf(page, '230');
      await openTx(page, '#/tx/MBST');
      await page.focus('[data-f="matdoc"] .ctl');
      await page.keyboard.type(lastYears.split('/')[0]);
      await page.waitForSelector('.dd > div:nth-child(2)');
      const rows = page.locator('.dd > div');
      assert.deepEqual(await rows.locator('.k').allInnerTexts(), [todays, lastYears]);
      await rows.nth(1).dispatchEvent('mousedown');
      assert.equal(await page.inputValue('[data-f="matdoc"] .ctl'), lastYears);
      await page.click('#txrun');
      await page.waitForSelector('#txres .msg');
      assert.match(await text(page, '#txres .msg'), / 562\)/);
    });
    const cancelled = async (key) =>
      (await apiCall(`/api/doc/MD/${key}?sap-client=230`)).json.flow.some((n) => n.kind === 'MD');
    assert.equal(await cancelled(lastYears), true);
    assert.equal(await cancelled(todays), false);
  });

  it('asks for value help once the typing has rested for 200 ms', async () => {
    await withPage({}, async (page) => {
      await page.clock.install();
      await openShell(page);
      await openTx(page, '#/tx/FB50');
      const asked = [];
      page.on('request', (r) => {
        const url = new URL(r.url());
        if (url.pathname === '/api/vh/co') asked.push(url.searchParams.get('q'));
      });
      // Network events arrive in order: once a later request is seen, every earlier one has been.
      const settle = (n) =>
        Promise.all([
          page.waitForRequest((r) => r.url().includes('/api/ping?settle=' + n)),
          page.evaluate((m) => fetch('/api/ping?settle=' + m), n),
        ]);

      await page.focus('[data-f="company"] .ctl');
      // Far enough ahead that a busy machine has not passed it by the time the clock is told.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 30000);
      await page.keyboard.type('101');
      await page.clock.runFor(199);
      await settle(1);
      assert.deepEqual(asked, []);
      const [reply] = await Promise.all([
        page.waitForResponse((r) => new URL(r.url()).pathname === '/api/vh/co'),
        page.clock.runFor(1),
      ]);
      await reply.finished();
      await page.clock.runFor(1000);
      await settle(2);
      assert.deepEqual(asked, ['101']);

      if (vhLive) {
        // A key typed just before the pick asks for nothing once an entry is picked: no list
        // opens over the form after the user has moved on.
        await page.keyboard.type('0');
        const first = page.locator('.dd > div').first();
        const key = await first.locator('.k').innerText();
        await first.dispatchEvent('mousedown');
        assert.equal(await page.inputValue('[data-f="company"] .ctl'), key);
        await page.clock.runFor(1000);
        await settle(3);
        assert.deepEqual(asked, ['101']);
        assert.equal(await page.locator('.dd').count(), 0);
      } else {
        // Without value help the list stays closed, and the console quiet. (The reply has been
        // read by now: the later settle request went out after it.)
        assert.equal(await page.locator('.dd').count(), 0);
      }
      // F4 asks at once.
      await page.keyboard.press('F4');
      await settle(4);
      assert.equal(asked.length, 2);
    });
  });

  it('asks value help for what the transaction of its form takes', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      await openTx(page, '#/tx/VF01');
      await page.focus('[data-f="dlv"] .ctl');
      const [asked] = await Promise.all([
        page.waitForRequest((r) => new URL(r.url()).pathname === '/api/vh/dlv'),
        page.keyboard.press('F4'),
      ]);
      assert.equal(new URL(asked.url()).searchParams.get('tx'), 'VF01');
    });
  });

  it('fills examples from the state at the press: the company, the month after December', async () => {
    await withPage({}, async (page) => {
      await page.clock.install({ time: new Date(2027, 11, 31, 10, 0, 0) });
      await openShell(page);
      await openTx(page, '#/tx/FBS1');
      await page.click('#txexample');
      assert.equal(await page.inputValue('[data-f="rev_date"] .ctl'), '2028-01-01');
      assert.equal(await page.inputValue(lineControl(1, 'cc')), '10101102');
      assert.equal(await page.locator('[data-f="lines"] tbody tr').count(), 2);

      // A transaction without an example keeps its values and still says it filled them.
      await openTx(page, '#/tx/FB03');
      await page.fill('[data-f="doc"] .ctl', '42');
      await page.click('#txexample');
      await page.waitForSelector('.toast');
      assert.equal(await page.inputValue('[data-f="doc"] .ctl'), '42');
    });
  });

  it('explains a field in the side panel: its name, its help and its technical name', async () => {
    const cases = [
      {
        tx: 'FB50',
        button: '[data-f="lines"] th .q[data-field="gl"]',
        title: 'ⓘ Conto Co.Ge.',
        body: [
          'gl',
          'Conto del piano dei conti YCOA. I conti di riconciliazione (clienti/fornitori/cespiti), magazzino, IVA ed EM/FR si alimentano solo automaticamente.',
          'SAP: HKONT',
          'Aiuto completo della pagina',
        ],
      },
      {
        tx: 'BP',
        button: '[data-f="city"] .q',
        title: 'ⓘ Città',
        body: ['city', 'Nessuna descrizione', 'Aiuto completo della pagina'],
      },
      // The hire form's pay is the monthly gross, not the check amount of an invoice.
      {
        tx: 'PA30',
        button: '[data-f="gross"] .q',
        title: 'ⓘ Lordo mensile',
        body: ['gross', 'Nessuna descrizione', 'Aiuto completo della pagina'],
      },
    ];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const c of cases) {
        await openTx(page, '#/tx/' + c.tx);
        await page.click(c.button);
        await page.waitForSelector('#side.open');
        assert.equal(await text(page, '#side-t'), c.title);
        const body = (await text(page, '#side-b')).split('\n').filter(Boolean);
        assert.deepEqual(body, c.body, c.tx);
        assert.equal(await page.getAttribute(c.button, 'title'), c.body[1] === 'Nessuna descrizione' ? '' : c.body[1]);
      }
    });
  });

  it('names beside a required field the field that stands in for it', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      await openTx(page, '#/tx/FMZ1');
      const label = (f) => page.evaluate((n) => document.querySelector(`#txform > .field[data-f="${n}"] .lbl`).textContent.replace(/\s+/g, ' ').trim(), f);
      assert.equal(await label('fc'), 'Centro fondi (se manca Prenotazione di riferimento) ⓘ');
      assert.equal(await label('amount'), 'Importo ⓘ');
    });
  });

  it('starts a screen opened from the command field at its title, its selection before its result', async () => {
    // Reports that run as they open, one without fields, and a posting; their results hold
    // hundreds of links.
    const codes = ['FBL3N', 'VA05', 'MMBE', 'FAGLB03', 'FB50'];
    await withPage({}, async (page) => {
      await openShell(page);
      for (const code of codes) {
        await page.evaluate(() => document.querySelector('#main').replaceChildren());
        await page.fill('#q', code);
        await page.press('#q', 'Enter');
        await page.waitForSelector('#main #txform');
        const report = await page.evaluate((c) => S.tx[c].kind === 'report', code);
        if (report) await wholeTable(page, '#txres');
        // Where the keys are: the title, a control of the selection or of its actions, one of
        // the result, or the body.
        const at = () =>
          page.evaluate(() => {
            const e = document.activeElement;
            if (!e || e === document.body) return 'body';
            if (e.matches('#main h1')) return 'title';
            if (e.closest('#txform, #main .actions')) return 'selection';
            return e.closest('#txres') ? 'result' : 'other';
          });
        assert.equal(await at(), 'title', code);
        let reached = 'none';
        for (let i = 0; i < 12 && reached === 'none'; i++) {
          await page.keyboard.press('Tab');
          const now = await at();
          if (now === 'selection' || now === 'result' || now === 'body') reached = now;
        }
        assert.equal(reached, 'selection', code);
      }
    });
  });

  it('keeps the keys on the control that ran, cleared or took out a line, and on the avatar after a theme', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      await openTx(page, '#/tx/MMBE');
      await wholeTable(page, '#txres');
      const focused = () =>
        page.evaluate(() => {
          const e = document.activeElement;
          return e === document.body ? 'BODY' : e.id || e.closest('[data-f]')?.dataset.f || e.tagName;
        });
      // A run from the run button and one from Enter in a field: the keys stay where they were
      // while the request is out, and after its result is drawn.
      const run = (url) => url.pathname === '/api/tx/MMBE';
      for (const [from, id] of [['#txrun', 'txrun'], ['[data-f="material"] .ctl', 'txf-material']]) {
        let release;
        let sent = 0;
        const held = new Promise((resolve) =>
          page.route(run, (route) => {
            sent++;
            release = () => route.continue();
            resolve();
          }),
        );
        await page.evaluate(() => document.querySelector('#txres .msg').setAttribute('data-old', ''));
        await page.focus(from);
        await page.keyboard.press('Enter');
        await held;
        assert.equal(await page.evaluate(() => document.activeElement.id), id, from);
        assert.equal(await page.getAttribute('#txrun', 'aria-disabled'), 'true', from);
        // A second press while the run is out sends nothing.
        await page.keyboard.press('Enter');
        release();
        await page.waitForSelector('#txres .msg:not([data-old])');
        await page.unroute(run);
        assert.equal(sent, 1, from);
        assert.equal(await page.evaluate(() => document.activeElement.id), id, from);
        assert.equal(await page.getAttribute('#txrun', 'aria-disabled'), null, from);
      }

      // Clear draws the screen anew and keeps the keys on its clear button.
      await openTx(page, '#/tx/FB50');
      await page.focus('#txclear');
      await page.keyboard.press('Enter');
      assert.equal(await focused(), 'txclear');
      // A line taken out hands the keys to the line that takes its place, the last one to the
      // add button.
      const dels = '[data-f="lines"] tbody [data-del]';
      await page.focus(dels);
      await page.keyboard.press('Enter');
      assert.equal(await page.locator(dels).count(), 1);
      assert.equal(await page.evaluate((d) => document.activeElement === document.querySelector(d), dels), true);
      await page.keyboard.press('Enter');
      assert.equal(await page.locator(dels).count(), 0);
      assert.equal(await page.evaluate(() => document.activeElement.matches('[data-f="lines"] [data-add]')), true);

      // A theme chosen from the user menu by the keys returns them to the avatar.
      await page.focus('#avatar');
      await page.keyboard.press('Enter');
      await page.waitForSelector('.menu');
      while (!(await page.evaluate(() => document.activeElement.dataset.themeId === 'evening'))) {
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Enter');
      await page.waitForSelector('.menu', { state: 'detached' });
      await page.waitForSelector('#main #txform');
      assert.equal(await page.getAttribute('html', 'data-theme'), 'evening');
      assert.equal(await focused(), 'avatar');
    });
  });

  it('sorts a column in one order whatever order its rows stood in before', async () => {
    // Each set in every order it can stand in, sorted up and then down. Cells that read as
    // numbers (Italian here: "." groups thousands) sort by value, text by its runs of text and of
    // digits; compared pair by pair as number or text, 9, 10 and 5a came out in a circle.
    const sets = [
      ['9', '10', '5a'],
      ['1.234,56', '999,00', 'n. 12', 'n. 9'],
    ];
    const sorted = [
      ['5a', '9', '10'],
      ['999,00', '1.234,56', 'n. 9', 'n. 12'],
    ];
    const orders = (cells) =>
      cells.length <= 1 ? [cells] : cells.flatMap((c, i) => orders(cells.filter((_, j) => j !== i)).map((o) => [c, ...o]));
    await withPage({}, async (page) => {
      await openShell(page);
      const seen = await page.evaluate(async (starts) => {
        const box = document.createElement('div');
        document.querySelector('#main').prepend(box);
        const drawn = () =>
          new Promise((resolve) => {
            const check = () => (box.querySelector('table[data-drawing]') ? requestAnimationFrame(check) : resolve());
            check();
          });
        const column = () => Array.from(box.querySelectorAll('tbody tr'), (tr) => tr.cells[0].textContent);
        const out = [];
        for (const start of starts) {
          const part = tablePart({ title: 'T', cols: [{ k: 'ref', l: 'Rif./Ref.' }], rows: start.map((ref) => ({ ref })) });
          box.innerHTML = part.html;
          part.bind(box);
          const head = box.querySelector('th .sort');
          head.click();
          await drawn();
          const up = column();
          head.click();
          await drawn();
          out.push([up, column()]);
        }
        return out;
      }, sets.flatMap(orders));
      let at = 0;
      sets.forEach((set, k) => {
        for (const start of orders(set)) {
          assert.deepEqual(seen[at++], [sorted[k], sorted[k].slice().reverse()], start.join(' | '));
        }
      });
    });
  });

  it('draws the screen of every catalog transaction, with a label and help for every field', async () => {
    await withPage({}, async (page) => {
      await openShell(page);
      const catalog = await page.evaluate(() =>
        S.meta.tx.map((t) => ({
          code: t.code,
          title: t.title.it,
          fields: t.fields.map((f) => f.n),
          names: t.fields.flatMap((f) => [f.n, ...(f.cols || []).map((c) => c.n)]),
          runs: t.kind === 'report' && !t.fields.some((f) => f.req),
        })),
      );
      const known = await page.evaluate(() => ({ fields: Object.keys(FIELDS), txh: Object.keys(TXH) }));
      const names = [...new Set(catalog.flatMap((t) => t.names))];
      assert.deepEqual(names.filter((n) => !known.fields.includes(n)), [], 'fields without help');
      assert.deepEqual(catalog.map((t) => t.code).filter((c) => !known.txh.includes(c)), [], 'codes without help');

      // Drawn inside the page, one screen after the other: one round trip instead of several per
      // code keeps the run short.
      const drawn = await page.evaluate(async (runs) => {
        const main = document.querySelector('#main');
        const out = [];
        for (const [code, waits] of runs) {
          pageTx(main, code, '');
          const shown = {
            code,
            title: main.querySelector('.apphead h1').innerText,
            fields: Array.from(main.querySelectorAll('#txform > .field'), (b) => b.dataset.f),
          };
          // A report that runs at once answers, whether its handler is built or not; a busy
          // machine may take its time over a long one (FBL3N draws some 2,000 rows).
          for (let i = 0; waits && i < 6000 && !main.querySelector('#txres .msg'); i++)
            await new Promise((r) => setTimeout(r, 10));
          if (waits) shown.answer = main.querySelector('#txres .msg') !== null;
          out.push(shown);
        }
        return out;
      }, catalog.map((t) => [t.code, t.runs]));
      assert.deepEqual(
        drawn,
        catalog.map((t) => ({ code: t.code, title: t.title, fields: t.fields, ...(t.runs ? { answer: true } : {}) })),
      );
      await openTx(page, '#/tx/zz99');
      assert.equal(await text(page, '#main > .msg.E'), 'Transazione ZZ99 inesistente');
    });
  });
});
