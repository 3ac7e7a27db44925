// The landing page, the web manifest and the icons, as the real program serves them: the files
// with their content types, the folder without its slash sent to the folder, and the landing page
// in Chromium in both languages with the data of site.json and its links into the web client; and
// the service worker that only a hosted edition registers.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { startForFile, withCleanPage } from './harness.mjs';

const started = startForFile();

async function get(path, init) {
  const r = await fetch(started.server.base + path, init);
  return { r, bytes: Buffer.from(await r.arrayBuffer()) };
}

describe('files of the web client and the landing page', () => {
  it('serves the manifest, the worker and every icon with its content type, uncached', async () => {
    const cases = [
      ['/app/manifest.webmanifest', 'application/octet-stream'],
      ['/app/sw.js', 'application/javascript; charset=utf-8'],
      ['/icon.svg', 'image/svg+xml'],
      ['/favicon.ico', 'image/x-icon'],
      ['/icon-192.png', 'image/png'],
      ['/icon-256.png', 'image/png'],
      ['/icon-512.png', 'image/png'],
      ['/site.json', 'application/json'],
      ['/', 'text/html; charset=utf-8'],
      ['/index.html', 'text/html; charset=utf-8'],
    ];
    for (const [path, type] of cases) {
      const { r, bytes } = await get(path);
      assert.equal(r.status, 200, path);
      assert.equal(r.headers.get('content-type'), type, path);
      assert.equal(r.headers.get('cache-control'), 'no-cache', path);
      assert.ok(bytes.length > 0, path);
    }
  });

  it('lists in the manifest icons that are there, of the size and type it states', async () => {
    const manifest = JSON.parse((await get('/app/manifest.webmanifest')).bytes);
    // This program reports mode "local", in which the page registers no worker: nothing works
    // offline, and the manifest says nothing of it.
    assert.equal(JSON.parse((await get('/api/clients')).bytes).mode, 'local');
    assert.doesNotMatch(manifest.description, /offline/i);
    assert.equal(manifest.start_url, './');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.icons.length, 4);
    for (const icon of manifest.icons) {
      const url = new URL(icon.src, started.server.base + '/app/manifest.webmanifest');
      const { r, bytes } = await get(url.pathname);
      assert.equal(r.status, 200, icon.src);
      assert.equal(r.headers.get('content-type'), icon.type, icon.src);
      if (icon.type === 'image/png') {
        // The width and height of a PNG stand in its header chunk.
        const [w, h] = icon.sizes.split('x').map(Number);
        assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [w, h], icon.src);
      }
    }
    const ico = (await get('/favicon.ico')).bytes;
    assert.equal(ico.readUInt16LE(4), 2, 'two images in favicon.ico');
    assert.deepEqual([ico[6], ico[22]], [16, 32]);
  });

  it('sends the web client folder named without its slash to the folder', async () => {
    for (const method of ['GET', 'HEAD']) {
      const { r } = await get('/app', { method, redirect: 'manual' });
      assert.equal(r.status, 301, method);
      assert.equal(r.headers.get('location'), '/app/', method);
    }
    const r = await fetch(started.server.base + '/app');
    assert.equal(new URL(r.url).pathname, '/app/');
  });

  it('answers the portable download, which the local program does not hold, as not found', async () => {
    const { r, bytes } = await get('/download/Zelbo-portable-win64.zip');
    assert.equal(r.status, 404);
    assert.equal(String(bytes), 'not found');
  });
});

describe('landing page', () => {
  // A page that fails on any console error; `asked` gathers the paths it requested.
  function withLanding(locale, fn) {
    return withCleanPage(started.browser, { locale }, (page) => {
      const asked = new Set();
      page.on('request', (q) => asked.add(new URL(q.url()).pathname));
      return fn(page, asked);
    });
  }

  it('shows the version of site.json in both languages and keeps the choice', async () => {
    await withLanding('it-IT', async (page, asked) => {
      await page.goto(started.server.base + '/');
      await page.waitForFunction(() => document.querySelector('#ver').textContent !== '');
      assert.equal(await page.textContent('#ver'), 'v1.0.0 · 2026-12-11');
      assert.equal(await page.textContent('h1'), 'S/4HANA da studiare, in una cartella.');
      assert.equal(await page.textContent('#lang'), 'EN');
      assert.equal(await page.locator('#docs a').count(), 6);
      assert.equal(await page.locator('#mods .card').count(), 10);
      assert.match(await page.textContent('#news'), /Prima versione/);
      // The requirements mark words with <b> and <code>, which are drawn as such, not as text.
      assert.ok((await page.locator('#req li b').count()) > 0);
      assert.ok((await page.locator('#req li code').count()) > 0);
      assert.doesNotMatch(await page.textContent('#req'), /<\/?(b|code)>/);

      await page.click('#lang');
      assert.equal(await page.getAttribute('html', 'lang'), 'en');
      assert.equal(await page.textContent('h1'), 'S/4HANA to study, in a folder.');
      assert.equal(await page.textContent('#lang'), 'IT');
      assert.equal(await page.textContent('#ver'), 'v1.0.0 · 2026-12-11');
      assert.match(await page.textContent('#news'), /First release/);
      assert.match(await page.textContent('#docs'), /Certification map/);
      assert.equal(await page.textContent('h2[data-i18n="road"]'), 'Roadmap');

      // The choice is the web client's own language setting.
      await page.goto(started.server.base + '/index.html');
      assert.equal(await page.textContent('h1'), 'S/4HANA to study, in a folder.');
      assert.equal(await page.evaluate(() => localStorage.getItem('zelbo.lang')), '"en"');
      for (const p of asked)
        assert.ok(['/', '/index.html', '/app/markup.js', '/site.json', '/icon.svg', '/favicon.ico'].includes(p), p);
    });
  });

  it('falls back to its own roadmap without site.json', async () => {
    await withLanding('en-US', async (page) => {
      await page.route('**/site.json', (route) => route.fulfill({ status: 200, body: 'not json' }));
      await page.goto(started.server.base + '/');
      assert.equal(await page.textContent('h1'), 'S/4HANA to study, in a folder.');
      assert.equal(await page.locator('#road li').count(), 5);
      assert.match(await page.textContent('#road'), /v1\.0 – December 2026/);
      assert.equal(await page.textContent('#ver'), '');
      assert.equal(await page.locator('#docs a').count(), 0);
    });
  });

  it('leads into the web client from its buttons and documentation links', async () => {
    await withLanding('it-IT', async (page) => {
      for (const sel of ['a[data-i18n="open"]', '#try', '#docs a[href="app/#/certs"]']) {
        await page.goto(started.server.base + '/');
        await page.waitForSelector('#docs a');
        await page.click(sel);
        await page.waitForSelector('#llogon');
        assert.equal(new URL(page.url()).pathname, '/app/', sel);
      }
      assert.equal(new URL(page.url()).hash, '#/certs');
    });
  });
});

// The program never registers the worker (it reports mode "local"); a hosted edition would. The
// test plays one by rewriting the mode of the client list, and stands in for the engine module,
// which is not part of this program, with an empty one: what needs no engine is checked.
describe('service worker of a hosted edition', () => {
  it('keeps the shell and answers the client list and unknown clients while offline', async () => {
    const context = await started.browser.newContext({ serviceWorkers: 'allow', locale: 'en-US' });
    try {
      await context.route('**/app/zbcore.wasm', (r) =>
        r.fulfill({ contentType: 'application/wasm', body: Buffer.from('\0asm\x01\0\0\0', 'latin1') }),
      );
      const hosted = async (r) => {
        const reply = await r.fetch();
        r.fulfill({ response: reply, json: { ...(await reply.json()), mode: 'online' } });
      };
      await context.route('**/api/clients*', hosted);
      const page = await context.newPage();
      const failed = [];
      page.on('requestfailed', (q) => failed.push(new URL(q.url()).pathname));
      await page.goto(started.server.base + '/app/');
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 20000 });
      await context.unroute('**/api/clients*', hosted);

      await context.setOffline(true);
      const call = (p) =>
        page.evaluate((u) => fetch(u).then(async (r) => [r.status, await r.json()]), p);
      assert.deepEqual(await call('/api/clients'), [
        200,
        { clients: [{ client: '100', name: 'Zelbo DEMO' }], mode: 'online', offline: true },
      ]);
      assert.deepEqual(await call('/api/ping?sap-client=999'), [
        404,
        { error: 'Client 999 non disponibile offline' },
      ]);
      await page.waitForFunction(() =>
        [...document.querySelectorAll('.toast')].some((t) => t.innerText.startsWith('No network')),
      );

      // Offline, the page and its icons come from the cache.
      await page.reload();
      await page.waitForSelector('#lclient option[value="100"]', { state: 'attached' });
      assert.equal(await page.evaluate(() => document.querySelector('.brand img').naturalWidth > 0), true);
      assert.deepEqual(failed.filter((p) => !p.startsWith('/api/')), []);
    } finally {
      await context.close();
    }
  });
});
