// The web client's shell in Chromium against the real program: logon, the saved logon of a tab,
// logout, the command field, the router, the language switch and the six themes. One program and
// one browser serve the whole run; every test has a browser context of its own (its own storage),
// so the tests run side by side. Each one fails on any error in the browser console.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchBrowser, startServer } from './harness.mjs';

const DEMO_PWD = 'Quartio6';
const SHOTS = process.env.ZELBO_SHOTS || path.join(os.tmpdir(), 'zelbo-browser-shots');

// Files the page links that belong to screens not built yet: while the program does not embed
// one, the browser's report of its 404 is expected. Each stops being excused once it is there.
const LINKED_LATER = [
  '/app/content-manual.js',
  '/app/content-learn.js',
  '/app/manifest.webmanifest',
  '/favicon.ico',
  '/icon.svg',
  '/icon-192.png',
];

let server;
let browser;
const notEmbedded = new Set();

before(async () => {
  [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  for (const p of LINKED_LATER) {
    const r = await fetch(server.base + p, { method: 'HEAD' });
    if (r.status === 404) notEmbedded.add(server.base + p);
  }
  fs.mkdirSync(SHOTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Runs `fn` with a fresh page in a context of its own, then checks the console stayed clean and
// never showed the password. Chromium reports every HTTP error reply in the console; `refused`
// names the API path whose 401 the test provokes on purpose.
async function withPage({ locale = 'it-IT', init, refused } = {}, fn) {
  const context = await browser.newContext({ locale, viewport: { width: 1280, height: 800 } });
  const errors = [];
  context.on('page', (page) => {
    page.on('console', (m) => {
      const url = m.location().url;
      if (m.text().includes(DEMO_PWD)) errors.push('password in the console: ' + m.text());
      if (m.type() !== 'error') return;
      if (m.text().startsWith('Failed to load resource')) {
        if (notEmbedded.has(url)) return;
        if (refused && m.text().includes('status of 401') && new URL(url).pathname === refused)
          return;
      }
      errors.push(`${m.text()} (${url})`);
    });
    page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  });
  try {
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    await fn(page, context);
    assert.deepEqual(errors, [], 'the browser console reported errors');
  } finally {
    await context.close();
  }
}

async function openApp(page) {
  await page.goto(server.base + '/app/');
  // The demo users are listed and one is picked once the client is ready.
  await page.waitForSelector('.users .u.on');
}

async function logOn(page, user, pwd) {
  if (user !== undefined) await page.fill('#luser', user);
  if (pwd !== undefined) await page.fill('#lpwd', pwd);
  await page.click('#llogon');
}

async function openShell(page) {
  await openApp(page);
  await logOn(page);
  await page.waitForSelector('#sysbar');
  await waitForHash(page, '#/home');
}

function waitForHash(page, hash) {
  return page.waitForFunction((h) => location.hash === h, hash);
}

const text = (page, sel) => page.locator(sel).innerText();

describe('web client', { concurrency: true }, () => {
  it('logs on as STUDENT, keeps the logon across a reload of the tab only, and logs off', async () => {
    await withPage({}, async (page, context) => {
      await openApp(page);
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
      assert.deepEqual(JSON.parse(kept.saved), { u: 'STUDENT', p: DEMO_PWD, c: '100' });

      await page.evaluate(() => (location.hash = '#/tx/FB50'));
      await page.reload();
      await page.waitForSelector('#sysbar');
      assert.equal(await page.locator('#login').count(), 0);
      assert.equal(await page.evaluate(() => location.hash), '#/tx/FB50');

      const tab = await context.newPage();
      await openApp(tab);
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
          await openApp(page);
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

  it('keeps the login screen\'s choices of client, language and theme', async () => {
    // A client that the server no longer lists gives way to the demo client.
    const init = () => {
      if (location.protocol !== 'http:') return;
      if (!sessionStorage.getItem('seen')) localStorage.setItem('zelbo.client', '"999"');
      sessionStorage.setItem('seen', '1');
    };
    await withPage({ init }, async (page) => {
      await openApp(page);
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
});
