// The client wizard and the update notice in Chromium against the real program. The program
// checks a small local update address that publishes a newer version, which is a stand-in
// program: a Node script that, started by the self-update in place of the old program, answers
// the API with its own version, so the page's wait for the new version ends in a reload, and so
// does another tab at its next reply. The address refuses the first download, so the first
// attempt fails. The self-update is the last test: after it, the stand-in holds the program's
// place.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { describe, it } from 'node:test';

import { a11yFaults, basicAuth, logOnShell, openApp, startForFile, withCleanPage } from './harness.mjs';

const NEW_VERSION = '9.9.9';

// Started by the old program as "<exe> --no-browser --port N --wait-port ...": it takes the port
// once the old program has let it go, notes its process id beside itself for the test, and ends
// on its own after a minute whatever happens.
const STAND_IN = `#!${process.execPath}
const fs = require('fs');
const http = require('http');
const path = require('path');
const args = process.argv.slice(2);
const port = Number(args[args.indexOf('--port') + 1]);
fs.writeFileSync(path.join(path.dirname(process.argv[1]), 'restarted.json'),
  JSON.stringify({ pid: process.pid, args }));
const server = http.createServer((req, res) => {
  if (req.url.startsWith('/api/')) {
    res.setHeader('content-type', 'application/json');
    res.setHeader('x-zb-program-version', '${NEW_VERSION}');
    res.end(JSON.stringify({ clients: [], mode: 'local', version: '${NEW_VERSION}' }));
    return;
  }
  res.setHeader('content-type', 'text/html; charset=utf-8');
  res.end('<!DOCTYPE html><title>Zelbo ${NEW_VERSION}</title><link rel="icon" href="data:,">');
});
server.on('error', () => setTimeout(() => server.listen(port, '127.0.0.1'), 100));
server.listen(port, '127.0.0.1');
setTimeout(() => process.exit(0), 60000);
`;

let origin;

function startOrigin() {
  const program = Buffer.from(STAND_IN);
  const manifest = JSON.stringify({
    version: NEW_VERSION,
    date: '2026-12-20',
    notes: { it: ['Riga uno', 'Riga due'], en: ['Line one', 'Line two'] },
    url: 'Zelbo-' + NEW_VERSION,
    sha256: crypto.createHash('sha256').update(program).digest('hex'),
  });
  let downloads = 0;
  const s = http.createServer((req, res) => {
    if (req.url === '/dl/latest.json') return res.end(manifest);
    if (req.url === '/dl/Zelbo-' + NEW_VERSION && ++downloads > 1) return res.end(program);
    res.statusCode = 404;
    res.end();
  });
  return new Promise((resolve) => s.listen(0, '127.0.0.1', () => resolve(s)));
}

// The update address answers before the program starts. The program that the update restarted is
// no child of the test: it is ended before the program's folder, which names it, goes.
const started = startForFile({
  updateUrl: async () => {
    origin = await startOrigin();
    return `http://127.0.0.1:${origin.address().port}/dl/latest.json`;
  },
  beforeStop: ({ server }) => {
    const restarted = path.join(server?.dir || '', 'restarted.json');
    if (fs.existsSync(restarted)) {
      try {
        process.kill(JSON.parse(fs.readFileSync(restarted, 'utf8')).pid, 'SIGKILL');
      } catch {
        // it has ended already
      }
    }
    origin?.close();
  },
});

const withPage = (locale, fn) => withCleanPage(started.browser, { locale }, fn);

async function openWizard(page) {
  await openApp(page, started.server.base);
  await page.click('#lnew');
  await page.waitForSelector('#wizard');
}

// Step 1 with the client number and name; the other fields keep their defaults.
async function firstStep(page, client, name) {
  await page.fill('[data-w="client"]', client);
  await page.fill('[data-w="client_name"]', name);
  await page.click('#wz-next');
}

const stepOn = (page) => page.locator('.steps .on').innerText();

// Next is refused in the page itself: a toast, and the wizard stays on its step.
async function nextRefused(page, text, step) {
  await page.click('#wz-next');
  assert.equal(await page.locator('.toast').last().innerText(), text);
  assert.equal(await stepOn(page), step);
}

// The success box stays only until the login screen comes back: its text is read as it appears.
async function successText(page) {
  const text = await page.waitForFunction(() => {
    const box = document.querySelector('#wz-result .msg.S');
    return box && box.innerText;
  });
  return text.jsonValue();
}

describe('client wizard', () => {
  it('creates a simulated client that can be logged on to at once, and refuses its number again', async () => {
    await withPage('it-IT', async (page) => {
      await openWizard(page);
      assert.equal(await stepOn(page), '1. Client e società');
      // Numbers the page refuses itself, before anything is sent.
      for (const [client, text] of [
        ['20', 'Il client deve avere 3 cifre'],
        ['100', 'Il client 100 è riservato alla demo'],
      ]) {
        await page.fill('[data-w="client"]', client);
        await nextRefused(page, text, '1. Client e società');
      }
      // A company code counts characters, not bytes: two accented letters are two.
      await page.fill('[data-w="client"]', '201');
      await page.fill('[data-w="company_code"]', 'ÉÉ');
      await nextRefused(page, 'Il codice società deve avere 4 caratteri', '1. Client e società');
      await page.fill('[data-w="company_code"]', 'ab12');
      await firstStep(page, '201', 'Corso FI');
      assert.equal(await stepOn(page), '2. Organizzazione');
      await page.uncheck('[data-w="fm_active"]');
      await page.click('#wz-next');
      // Months outside 1 to 24 are refused, not built as some other length.
      for (const months of ['0', '30']) {
        await page.fill('[data-w="months"]', months);
        await nextRefused(page, 'Il numero di mesi deve essere un intero da 1 a 24', '3. Dati');
      }
      await page.fill('[data-w="months"]', '1');
      await page.selectOption('[data-w="volume"]', 'S');
      await page.click('#wz-next');
      // The summary shows what is built: the code in upper case, the default company name.
      const summary = await page.locator('.wz-sum').innerText();
      assert.match(summary, /Client\s+201 – Corso FI/);
      assert.match(summary, /Codice società\s+AB12 Vantrel Lab Italia S\.r\.l\./);
      assert.match(summary, /Dati simulati: 1 mese, S/);
      assert.match(summary, /Attiva Funds Management \(PSM\)\s+—/);
      // Back on the data step, the choices made are still there.
      await page.click('#wz-back');
      assert.equal(await page.isChecked('input[name="wz-mode"][value="sim"]'), true);
      assert.equal(await page.inputValue('[data-w="months"]'), '1');
      assert.equal(await page.inputValue('[data-w="volume"]'), 'S');
      await page.click('#wz-next');

      await page.click('#wz-create');
      assert.match(await successText(page), /Istanza creata: 201 – Corso FI/);
      // The login screen comes back with the new client chosen, and its users listed (the list
      // of clients is filled in first).
      await page.waitForSelector('#lclient');
      await page.waitForSelector('.users .u.on');
      assert.equal(await page.inputValue('#lclient'), '201');
      await page.click('#llogon');
      await page.waitForSelector('#sysbar');
      assert.match(await page.locator('#sysbar').innerText(), /Client 201 · Corso FI/);

      // The same number a second time: the server's refusal, shown in the wizard.
      await page.evaluate(() => sessionStorage.clear());
      await openWizard(page);
      await firstStep(page, '201', 'Ancora');
      await page.click('#wz-next');
      await page.click('[value="empty"]');
      await page.click('#wz-next');
      await page.click('#wz-create');
      await page.waitForSelector('#wz-result .msg.E');
      assert.equal(await page.locator('#wz-result').innerText(), 'Il client 201 esiste già');
      assert.equal(await page.isEnabled('#wz-create'), true);
    });
  });

  it('goes through its steps by the keys alone, every part named, the keys kept where they act', async () => {
    await withPage('it-IT', async (page) => {
      await openApp(page, started.server.base);
      const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.dataset.w || document.activeElement.tagName);
      await page.focus('#lnew');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#wizard');
      assert.equal(await focused(), 'client');
      await page.keyboard.type('203');
      // Each step drawn anew keeps the keys on its next button; the last one has the create
      // button in its place.
      const steps = [
        ['1. Client e società', 'wz-next'],
        ['2. Organizzazione', 'wz-next'],
        ['3. Dati', 'wz-create'],
      ];
      for (const [step, then] of steps) {
        assert.equal(await stepOn(page), step);
        assert.deepEqual(await a11yFaults(page), [], step);
        await page.focus('#wz-next');
        await page.keyboard.press('Enter');
        assert.equal(await focused(), then, step);
      }
      assert.equal(await stepOn(page), '4. Riepilogo');
      assert.deepEqual(await a11yFaults(page), [], 'summary');
      await page.focus('#wz-back');
      await page.keyboard.press('Enter');
      assert.equal(await focused(), 'wz-back');

      // The import's file choosers, each named by its template.
      await page.check('[value="import"]');
      await page.waitForSelector('#wz-opts [data-csv]');
      assert.deepEqual(await a11yFaults(page), [], 'import');
      const choosers = await page.$$eval('#wz-opts input[type="file"]', (els) =>
        els.map((el) => [el.dataset.csv, el.getAttribute('aria-label')]),
      );
      const templates = await page.evaluate(() => CSV_TEMPLATES.map((t) => [t.k, t.k + ' – ' + t.d.it]));
      assert.deepEqual(choosers, templates);

      // Closed, the wizard gives the keys back to the button that opened it.
      await page.focus('#wz-close');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#lform');
      assert.equal(await focused(), 'lnew');
      assert.deepEqual(await a11yFaults(page), [], 'login');
    });
  });

  it('imports CSV files, names the row that failed, and offers the templates', async () => {
    await withPage('en-US', async (page) => {
      await openWizard(page);
      await firstStep(page, '202', 'Migration');
      await page.click('#wz-next');
      await page.click('[value="import"]');
      const download = page.waitForEvent('download');
      await page.click('[data-tpl="opening"]');
      const file = await download;
      assert.equal(file.suggestedFilename(), 'zelbo-opening.csv');
      const saved = fs.readFileSync(await file.path(), 'utf8');
      assert.ok(saved.startsWith('\ufeffaccount;amount;bp;due;text\n'), saved);

      const materials =
        'id;desc;type;uom;price_ctrl;price;sales_price\n' +
        'RM900;Vite M8;ROH;PC;V;0,12;\n' +
        'BAD1;Tipo sconosciuto;NOPE;PC;V;1;\n';
      await page.setInputFiles('[data-csv="materials"]', {
        name: 'materials.csv',
        mimeType: 'text/csv',
        buffer: Buffer.from(materials),
      });
      await page.waitForFunction(() =>
        document.querySelector('[data-csv="materials"]').closest('tr').innerText.includes('✔'),
      );
      await page.click('#wz-next');
      assert.match(await page.locator('.wz-sum').innerText(), /Import from CSV: materials/);
      await page.click('#wz-create');
      const log = await successText(page);
      // The row refused, by its file, line and key, with the transaction's reason in the page's
      // language.
      assert.match(log, /materials, row 3 \(BAD1\): Material type: ROH/);
      assert.doesNotMatch(log, /RM900/);
      assert.match(log, /Migration clearing 19900000 balance of company 1010 = 0\.00 EUR/);
    });
  });
});

// The templates as the wizard offers them fit together: imported unchanged, all seven, or the
// files that post against the migration account with or without the master data, leave it at 0.
describe('CSV templates', () => {
  it('leave the migration account at 0 when imported unchanged', async () => {
    await withPage('en-US', async (page) => {
      await openApp(page, started.server.base);
      const templates = await page.evaluate(() => Object.fromEntries(CSV_TEMPLATES.map((t) => [t.k, t.sample])));
      const subsets = [
        Object.keys(templates),
        ['materials', 'stock', 'assets', 'opening'],
        ['costcenters', 'bp', 'materials', 'stock', 'assets', 'opening'],
        ['gl', 'costcenters', 'bp', 'materials'],
      ];
      for (const [i, keys] of subsets.entries()) {
        const r = await fetch(started.server.base + '/api/wizard', {
          method: 'POST',
          headers: { 'content-type': 'application/json', 'x-zb-lang': 'en' },
          body: JSON.stringify({
            client: String(230 + i),
            client_name: 'Templates',
            mode: 'import',
            csv: Object.fromEntries(keys.map((k) => [k, templates[k]])),
          }),
        });
        const made = await r.json();
        assert.equal(made.ok, true, JSON.stringify(made));
        // Nothing refused: the import's only message is the migration account's balance.
        assert.equal(
          made.log,
          'Migration clearing 19900000 balance of company 1010 = 0.00 EUR',
          keys.join(', '),
        );
      }
    });
  });
});

describe('a client created again', () => {
  it('sends its tab back to the login screen, which says why, before it posts anything', async () => {
    const { base, api } = started.server;
    const wizard = (body) =>
      fetch(base + '/api/wizard', { method: 'POST', body: JSON.stringify(body) }).then((r) => r.json());
    assert.equal((await wizard({ client: '320', client_name: 'Corso A', mode: 'empty' })).ok, true);
    await withCleanPage(started.browser, { locale: 'en-US', allow: [/status of 409/] }, async (page) => {
      await openApp(page, base);
      await page.selectOption('#lclient', '320');
      await page.waitForSelector('.users .u.on');
      await page.click('#llogon');
      await page.waitForSelector('#sysbar');
      assert.match(await page.locator('#sysbar').innerText(), /Client 320 · Corso A/);
      await page.evaluate(() => (location.hash = '#/tx/FB50'));
      await page.waitForSelector('#main #txform');
      await page.click('#txexample');

      // Deleted and created again under its number, with the same users and passwords.
      const deleted = await fetch(base + '/api/client/delete?sap-client=320', {
        method: 'POST',
        headers: { authorization: basicAuth('ADMIN') },
      });
      assert.equal(deleted.status, 200);
      const again = await wizard({ client: '320', client_name: 'Corso B', company_code: '3030', mode: 'empty' });
      assert.equal(again.ok, true, JSON.stringify(again));

      const sent = [];
      page.on('request', (r) => {
        if (r.url().includes('/api/') && r.headers().authorization) sent.push(r.method() + ' ' + new URL(r.url()).pathname);
      });
      await page.click('#txrun');
      await page.waitForSelector('#login #lerr:not(.hidden)');
      assert.equal(
        await page.locator('#lerr').innerText(),
        'Client 320 was created again since you logged on: nothing was done. Log on again.',
      );
      await page.waitForSelector('.users .u.on');
      // The one request the tab made was refused; after it, the tab logged on to nothing.
      assert.deepEqual(sent, ['POST /api/tx/FB50']);
      assert.equal(await page.evaluate(() => sessionStorage.getItem('zelbo.session')), null);
    });
    const journal = await api('ADMIN', '/api/table/BKPF?sap-client=320');
    assert.deepEqual(journal.json.rows, []);
  });
});

describe('update notice', () => {
  it('offers the newer version, says at once that an attempt failed, and reloads every tab once the new program answers', async () => {
    // The program checks the address once at its start, on a thread of its own.
    let checked = false;
    for (const until = Date.now() + 60000; !checked && Date.now() < until; ) {
      checked = (await (await fetch(started.server.base + '/api/update')).json()).checked;
      if (!checked) await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(checked, 'the update check has run');
    // While the program replaces itself its port is closed for a moment, and a poll that falls
    // into that moment is logged by the browser as a refused connection: the page waits it out.
    const allow = [/ERR_CONNECTION_REFUSED/];
    await withCleanPage(started.browser, { locale: 'en-US', allow }, async (page, context) => {
      await logOnShell(page, started.server.base);
      // A second tab, logged on beside the first, which updates the program.
      const other = await context.newPage();
      await logOnShell(other, started.server.base);
      await page.bringToFront();
      await page.waitForSelector('#updlink');
      assert.equal(await page.locator('#updlink').innerText(), '🆕 New version v' + NEW_VERSION);
      await page.click('#updlink');
      assert.equal(await page.locator('#side-t').innerText(), '🆕 Zelbo v' + NEW_VERSION);
      const text = await page.locator('#side-b').innerText();
      assert.match(text, /An Zelbo update is available: v1\.0\.0 → v9\.9\.9 \(2026-12-20\)/);
      assert.match(text, /Line one\nLine two/);

      // The download is refused: the program records it, and the page says so well before it
      // would give up waiting (two minutes), with the reason, and lets the student try again.
      await page.click('#upd-now');
      assert.equal(await page.isDisabled('#upd-now'), true);
      assert.match(await page.locator('#upd-status').innerText(), /Downloading and installing/);
      await page.waitForSelector('#upd-status .msg.E', { timeout: 30000 });
      const failed = await page.locator('#upd-status').innerText();
      assert.match(failed, /^⛔ Update failed: download the zip/);
      assert.match(failed, /download failed \(/);
      assert.equal(await page.isEnabled('#upd-now'), true);

      await page.click('#upd-now');
      await page.waitForFunction((v) => document.title === 'Zelbo ' + v, NEW_VERSION, {
        timeout: 30000,
      });
      // The other tab still shows the old program's page: its next request meets the new
      // program, and it reloads rather than run the old scripts beside it.
      await other.bringToFront();
      await other.evaluate(() => {
        location.hash = '#/se16';
      });
      await other.waitForFunction((v) => document.title === 'Zelbo ' + v, NEW_VERSION, {
        timeout: 30000,
      });
    });
    const restarted = JSON.parse(fs.readFileSync(path.join(started.server.dir, 'restarted.json'), 'utf8'));
    assert.deepEqual(restarted.args.slice(0, 4), ['--no-browser', '--port', String(started.server.port), '--wait-port']);
    assert.ok(fs.existsSync(path.join(started.server.dir, 'Zelbo.old')));
  });

});
