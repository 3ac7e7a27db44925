// My Home, the spaces, the classic menu tree, the document display and the table browser in
// Chromium against the real program, with the accessibility checks of axe-core on one page of
// each kind. One program and one browser serve the file; every test has a browser context of its
// own and fails on any error in the browser console.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';

import { launchBrowser, startServer } from './harness.mjs';

const DEMO_PWD = 'Quartio6';
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
// The colours are the style sheet's fixed theme palette, not markup: contrast is judged there.
const AXE_RULES_OFF = ['color-contrast'];
// Files the page links that other screens bring: their 404 is expected while they are missing.
const LINKED_LATER = ['/app/content-manual.js', '/app/content-learn.js', '/app/manifest.webmanifest',
  '/favicon.ico', '/icon.svg', '/icon-192.png'];

let server;
let browser;
const notEmbedded = new Set();

async function apiCall(user, pathAndQuery, body) {
  const r = await fetch(server.base + pathAndQuery, {
    method: body === undefined ? 'GET' : 'POST',
    headers: {
      authorization: 'Basic ' + Buffer.from(user + ':' + DEMO_PWD).toString('base64'),
      'content-type': 'application/json',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return r.json();
}
const asStudent = (p, body) => apiCall('STUDENT', p, body);

before(async () => {
  [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  for (const p of LINKED_LATER) {
    const r = await fetch(server.base + p, { method: 'HEAD' });
    if (r.status === 404) notEmbedded.add(server.base + p);
  }
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Runs `fn` on a fresh page logged on as `user`, then checks that the console stayed clean.
// `notFound` names the API path prefix whose 404 the test asks for on purpose.
async function withShell({ user = 'STUDENT', theme, notFound } = {}, fn) {
  const context = await browser.newContext({ locale: 'it-IT', viewport: { width: 1280, height: 800 } });
  const errors = [];
  context.on('page', (page) => {
    page.on('console', (m) => {
      if (m.type() !== 'error') return;
      const url = m.location().url;
      const failed = m.text().startsWith('Failed to load resource');
      if (failed && notEmbedded.has(url)) return;
      if (failed && notFound && m.text().includes('404') && new URL(url).pathname.startsWith(notFound)) return;
      errors.push(`${m.text()} (${url})`);
    });
    page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  });
  try {
    if (theme) {
      await context.addInitScript((t) => {
        if (location.protocol === 'http:') localStorage.setItem('zelbo.theme', JSON.stringify(t));
      }, theme);
    }
    const page = await context.newPage();
    await page.goto(server.base + '/app/');
    await page.waitForSelector('.users .u.on');
    await page.fill('#luser', user);
    await page.click('#llogon');
    await page.waitForSelector('#sysbar');
    await page.waitForFunction(() => location.hash === '#/home');
    await settled(page);
    await fn(page);
    assert.deepEqual(errors, [], 'the browser console reported errors');
  } finally {
    await context.close();
  }
}

// Waits until the page of the current route is drawn.
function settled(page) {
  return page.waitForFunction(() => {
    const main = document.querySelector('#main');
    return main && main.children.length > 0 && !main.querySelector('.spinner');
  });
}

async function go(page, hash) {
  await page.evaluate((h) => {
    document.querySelector('#main').replaceChildren();
    location.hash = h;
  }, hash);
  await settled(page);
}

// axe-core's critical and serious findings on the page as drawn.
async function axeFindings(page) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async (off) => {
    const rules = Object.fromEntries(off.map((id) => [id, { enabled: false }]));
    const r = await axe.run(document, { rules, resultTypes: ['violations'] });
    return r.violations
      .filter((v) => v.impact === 'critical' || v.impact === 'serious')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`);
  }, AXE_RULES_OFF);
  return found;
}

const nf = (page, v, d) => page.evaluate(([x, y]) => nf(x, y), [v, d]);

describe('pages', { concurrency: 3 }, () => {
  it('shows My Home with the work lists and key figures of /api/kpi, and opens a work list', async () => {
    const kpi = await asStudent('/api/kpi');
    await withShell({}, async (page) => {
      const todos = await page.$$eval('#home-fiori [data-todo]', (els) =>
        els.map((e) => [e.dataset.todo, e.querySelector('.n').textContent, e.dataset.tx]),
      );
      assert.deepEqual(todos, [
        ['blocked_invoices', String(kpi.todos.blocked_invoices), 'MRBR'],
        ['credit_blocked_orders', String(kpi.todos.credit_blocked_orders), 'VKM1'],
        ['orders_to_deliver', String(kpi.todos.orders_to_deliver), 'VL01N'],
        ['deliveries_to_bill', String(kpi.todos.deliveries_to_bill), 'VF01'],
        ['open_goods_receipts', String(kpi.todos.open_goods_receipts), 'MIGO'],
        ['overdue', '!', 'F150'],
      ]);
      assert.ok(kpi.revenue > 0 && kpi.months.length > 0, 'client 100 has postings this year');
      for (const key of ['revenue', 'profit', 'bank', 'ar_open', 'ap_open', 'stock_value']) {
        const shown = await page.locator(`#home-fiori [data-kpi="${key}"]`).first().innerText();
        assert.ok(shown.includes(`${await nf(page, kpi[key], 0)} EUR`), `${key}: ${shown}`);
      }
      assert.match(
        await page.innerText('#home-fiori [data-todo="overdue"]'),
        new RegExp(`Crediti scaduti: ${(await nf(page, kpi.ar_overdue, 2)).replace(/\./g, '\\.')} EUR`),
      );
      assert.equal(await page.locator('svg.chart rect').count(), kpi.months.length * 2);
      assert.deepEqual(await page.$$eval('#home-favs .tile', (t) => t.map((e) => e.dataset.tx)), [
        'FB50', 'FB60', 'VA01', 'ME21N', 'MIGO', 'F.01',
      ]);
      assert.deepEqual(await axeFindings(page), []);

      // A star toggles the favourite in place and is stored; the tile does not open.
      await page.hover('#home-favs .tile[data-tx="FB60"]');
      await page.click('#home-favs .tile[data-tx="FB60"] .fav');
      assert.equal(await page.locator('#home-favs .tile[data-tx="FB60"] .fav.on').count(), 0);
      assert.equal(await page.evaluate(() => location.hash), '#/home');
      assert.ok(!(await page.evaluate(() => JSON.parse(localStorage.getItem('zelbo.favs')))).includes('FB60'));

      await page.click('#home-fiori [data-todo="orders_to_deliver"]');
      // The screen drawn, not only the address changed: a busy browser may not have routed to it
      // yet, and the next address would then be the only one it routes to.
      await page.waitForFunction(() => location.hash === '#/tx/VL01N' && document.querySelector('#txform'));
      await go(page, '#/home');
      assert.deepEqual(await page.$$eval('#home-recent .tile', (t) => t.map((e) => e.dataset.tx)), ['VL01N']);
    });
  });

  it('shows a space\'s tiles, locked where the role lacks the code, and the tools space', async () => {
    // The first demo user whose roles grant some of the finance space's codes but not all.
    const finance = ['FI-GL', 'FI-AP', 'FI-AR', 'FI-BL', 'FI-AA', 'FI-CLOSE'];
    let restricted;
    let fin;
    let denied;
    for (const u of (await asStudent('/api/users')).users) {
      fin = (await apiCall(u.id, '/api/meta')).tx.filter((t) => finance.includes(t.module));
      denied = fin.filter((t) => !t.allowed).map((t) => t.code);
      restricted = u;
      if (denied.length && denied.length < fin.length) break;
    }
    assert.ok(denied.length && denied.length < fin.length, 'a demo user with some finance codes');
    await withShell({ user: restricted.id }, async (page) => {
      await go(page, '#/space/fin');
      const tiles = await page.$$eval('#main .tile', (t) =>
        t.map((e) => [e.dataset.tx, e.classList.contains('locked'), e.title]),
      );
      // Module by module in the space's order, each in catalog order.
      const inSpace = finance.flatMap((m) => fin.filter((t) => t.module === m).map((t) => t.code));
      assert.deepEqual(tiles.map((t) => t[0]), inSpace);
      assert.deepEqual(tiles.filter((t) => t[1]).map((t) => t[0]), inSpace.filter((c) => denied.includes(c)));
      assert.ok(tiles.filter((t) => t[1]).every((t) => t[2] === 'Non autorizzato con i tuoi ruoli'));
      await page.click(`#main .tile[data-tx="${denied[0]}"]`);
      await page.waitForFunction((c) => location.hash === '#/tx/' + c, denied[0]);

      await go(page, '#/space/tools');
      assert.deepEqual(await page.$$eval('#main a.tile', (t) => t.map((e) => e.getAttribute('href'))), [
        '#/api', '#/se16', '#/learn/integration',
      ]);
      assert.deepEqual(await page.$$eval('#main .tile[data-tx]', (t) => t.map((e) => e.dataset.tx)), [
        'SU01', 'PFCG', 'SM20',
      ]);
      await go(page, '#/space/nowhere');
      assert.equal(await page.innerText('#main'), '404');
    });
  });

  it('opens a transaction from the classic menu tree and runs "/nFB50" in its command field', async () => {
    await withShell({ theme: 'classic' }, async (page) => {
      assert.equal(await page.locator('#home-fiori').isVisible(), false);
      await page.click('#easy .tree > details > summary'); // closes the open SAP menu ...
      await page.click('#easy .tree > details > summary'); // ... and opens it again
      await page.click('#easy .tree summary:text("Vendite")');
      await page.click('#easy .tree summary:text("Vendite e distribuzione")');
      await page.click('#easy .tree .leaf[data-tx="VA01"]');
      await page.waitForFunction(() => location.hash === '#/tx/VA01');
      await go(page, '#/home');
      await page.fill('#cl-cmd', 'fb99');
      await page.press('#cl-cmd', 'Enter');
      await page.waitForSelector('.toast:text("Transazione inesistente")');
      await page.fill('#cl-cmd', '/nFB50');
      await page.press('#cl-cmd', 'Enter');
      await page.waitForFunction(() => location.hash === '#/tx/FB50');
    });
  });

  it('opens a journal entry and a purchase order from result links and follows their flows', async () => {
    // A customer invoice, whose flow leads back to its billing document.
    const invoice = (await asStudent('/api/tx/FBL5N', {})).tables[0].rows.find((r) => r.typ === 'RV');
    await withShell({}, async (page) => {
      const cases = [
        { tx: '#/tx/ME2N', kind: 'PO', link: 'a.doclink[data-kind="PO"]' },
        { tx: '#/tx/FBL5N/_run=1', kind: 'JE', link: `a.doclink[data-kind="JE"][data-id="${invoice.doc}"]` },
      ];
      for (const c of cases) {
        await go(page, c.tx);
        await page.waitForSelector('#txres table.grid a.doclink');
        const link = page.locator('#txres ' + c.link).first();
        const href = await link.getAttribute('href');
        await link.click();
        await page.waitForFunction((h) => location.hash === h, href);
        await settled(page);
        assert.match(await page.innerText('#main h1'), c.kind === 'JE' ? /^📒 Doc\. contabile · / : /^🛒 Ordine d'acquisto · /);
        assert.ok((await page.locator('.objhead > div').count()) > 0);
        if (c.kind === 'JE') {
          assert.ok((await page.locator('.taccts .tacc').count()) > 0);
          const [, , , co, doc] = href.split('/');
          assert.equal(await page.getAttribute('#docfb08', 'href'), `#/tx/FB08/company=${co}&doc=${doc}`);
        }
        const next = page.locator('.flow a.node').filter({ hasNot: page.locator(`small:text-is("${decodeURIComponent(href.split('/').slice(3).join('/'))}")`) }).first();
        const nextHref = await next.getAttribute('href');
        await next.click();
        await page.waitForFunction((h) => location.hash === h, nextHref);
        await settled(page);
        assert.equal(await page.locator('#main .msg.E').count(), 0, nextHref);
        assert.ok((await page.locator('.objhead > div').count()) > 0, nextHref);
        if (c.kind === 'JE') assert.deepEqual(await axeFindings(page), []);
        await page.click('#docback');
        await page.waitForFunction((h) => location.hash === h, href);
        await settled(page);
      }
    });
  });

  it('opens every document that the links of reports and the flows lead to', async () => {
    await withShell({}, async (page) => {
      // The links as the page writes them, from every report that runs without input, and the
      // documents their flows lead to, breadth first; each must have a display.
      const walk = await page.evaluate(async () => {
        const queue = [];
        const seen = new Set();
        const add = (href) => {
          if (!seen.has(href)) seen.add(href) && queue.push(href);
        };
        const box = document.createElement('div');
        for (const t of S.meta.tx.filter((x) => x.kind === 'report' && !x.fields.some((f) => f.req))) {
          const r = await api('/api/tx/' + encodeURIComponent(t.code), { json: {} });
          for (const d of r.docs || []) add(docHref(d.kind, d.id));
          box.innerHTML = (r.tables || []).map((tb) => tableHtml({ ...tb, rows: tb.rows.slice(0, 3) })).join('');
          for (const a of box.querySelectorAll('a.doclink')) add(a.getAttribute('href'));
        }
        const failed = [];
        const kinds = new Set();
        for (let i = 0; i < queue.length && i < 300; i++) {
          const [kind, ...id] = decodeURIComponent(queue[i].slice(6)).split('/');
          kinds.add(kind);
          const r = await api('/api/doc/' + [kind, ...id].map(encodeURIComponent).join('/'));
          if (r.error) failed.push(queue[i] + ': ' + r.error);
          else for (const n of r.flow || []) add(docHref(n.kind, n.id));
        }
        return { failed, kinds: [...kinds].sort() };
      });
      assert.deepEqual(walk.failed, []);
      assert.deepEqual(walk.kinds, ['AS', 'BILL', 'BP', 'DLV', 'JE', 'MAT', 'MD', 'ORD', 'PO', 'SO']);
    });
  });

  it('answers a document that does not exist with the server\'s message', async () => {
    await withShell({ notFound: '/api/doc/' }, async (page) => {
      for (const [hash, kind] of [['#/doc/JE/1010/999999999', 'JE'], ['#/doc/PO/4599999999', 'PO'], ['#/doc/XX/1', 'XX']]) {
        const reply = await asStudent('/api/doc/' + hash.slice(6));
        await go(page, hash);
        assert.equal(await page.innerText('#main .msg.E'), reply.error, kind);
      }
    });
  });

  it('links journal entries of result rows to the company of the row or of the run', async () => {
    const ksb1 = (await asStudent('/api/tx/KSB1', {})).tables[0].rows;
    const companies = new Set(ksb1.map((r) => r.company));
    assert.ok(companies.has('1010') && companies.has('1710'), [...companies].join());
    await withShell({}, async (page) => {
      const cases = [
        { hash: '#/tx/KSB1', company: (href, row) => row.company },
        { hash: '#/tx/FBL1N/company=1710&_run=1', company: () => '1710' },
      ];
      for (const c of cases) {
        await go(page, c.hash);
        await page.waitForSelector('#txres table.grid');
        const links = await page.$$eval('#txres table.grid tbody tr', (rows) =>
          rows.flatMap((r) => [...r.querySelectorAll('a.doclink[data-kind="JE"]')].map((a) => a.getAttribute('href'))),
        );
        assert.ok(links.length > 0, c.hash);
        if (c.hash.includes('KSB1')) {
          const expected = ksb1.map((r) => `#/doc/JE/${r.company}/${r.doc}`);
          assert.deepEqual(links, expected);
        } else {
          assert.ok(links.every((h) => h.startsWith('#/doc/JE/1710/')), links.slice(0, 3).join());
        }
        // The entry the last link names exists in that company.
        const last = links.at(-1);
        assert.equal((await asStudent('/api/doc/' + last.slice(6))).error, undefined, last);
      }
    });
  });

  it('browses ACDOCA and a logistics table in SE16N, and names a table that is not there', async () => {
    const tables = await asStudent('/api/tables');
    await withShell({ notFound: '/api/table/' }, async (page) => {
      for (const name of ['ACDOCA', 'EKKO']) {
        assert.ok(tables.some((t) => t.name === name), name);
        await go(page, '#/se16/' + name);
        await page.waitForSelector('#se16res table.grid, #se16res .msg');
        assert.equal(await page.inputValue('#se16t'), name);
        const reply = await asStudent(`/api/table/${name}?top=200`);
        assert.equal(await page.innerText('#se16res h3'), `${reply.title} · ${reply.rows.length} righe`);
        assert.equal(await page.locator('#se16res table.grid tbody tr:not(.tot)').count(), reply.rows.length);
        if (name === 'ACDOCA') assert.deepEqual(await axeFindings(page), []);
      }
      await page.fill('#se16n', '3');
      await page.click('#se16go');
      await page.waitForFunction(() => document.querySelector('#se16res h3')?.innerText.includes('· 3 righe'));
      // A name that is not in the list selects nothing, and the empty name has no table.
      await go(page, '#/se16/NOPE');
      assert.equal(await page.inputValue('#se16t'), '');
      assert.equal(await page.innerText('#se16res .msg.E'), (await asStudent('/api/table/?top=200')).error);
    });
  });

  it('names every form field, closes lists on Escape and announces the result', async () => {
    await withShell({}, async (page) => {
      await go(page, '#/tx/FB50');
      assert.deepEqual(await axeFindings(page), []);
      const unnamed = await page.$$eval('#txform .ctl', (els) =>
        els.filter((e) => !e.labels?.length && !e.getAttribute('aria-label')).map((e) => e.outerHTML),
      );
      assert.deepEqual(unnamed, []);

      await page.click('[data-f="company"] .vhb');
      await page.waitForSelector('.dd');
      await page.press('[data-f="company"] .ctl', 'Escape');
      await page.waitForSelector('.dd', { state: 'detached' });

      await page.click('#avatar');
      await page.waitForSelector('.menu');
      await page.keyboard.press('Escape');
      await page.waitForSelector('.menu', { state: 'detached' });

      await page.click('#txexample');
      await page.click('#txrun');
      await page.waitForSelector('#txres .msg');
      const live = await page.innerText('#txlive');
      assert.ok(live.length > 0 && (await page.innerText('#txres .msg')).includes(live), live);
    });
  });
});

// Alone, after the pages above: the figure it reads is a time.
describe('a large result table', () => {
  it('draws and sorts a table of 2,000 rows (FBL3N) in one pass, in time linear in its rows', async () => {
    await withShell({}, async (page) => {
      const times = await page.evaluate(async () => {
        const r = await api('/api/tx/FBL3N', { json: {} });
        // The client's line items, repeated up to 2,000 rows.
        const rows = r.tables[0].rows;
        while (rows.length < 2000) rows.push(...rows.slice(0, 2000 - rows.length));
        const area = document.querySelector('#main');
        // The mean of `times` draws and sorts of `n` rows, one after the other.
        const measure = (n, times) => {
          const table = { ...r.tables[0], rows: rows.slice(0, n) };
          let draw = 0;
          let sort = 0;
          for (let i = 0; i < times; i++) {
            area.replaceChildren();
            area.getBoundingClientRect();
            const t0 = performance.now();
            area.innerHTML = `<div class="tbl-wrap">${tableHtml(table)}</div>`;
            bindTable(area);
            area.getBoundingClientRect();
            const t1 = performance.now();
            document.querySelector('#main table.grid th:nth-child(7)').click();
            area.getBoundingClientRect();
            draw += t1 - t0;
            sort += performance.now() - t1;
          }
          return { rows: n, draw: draw / times, sort: sort / times };
        };
        // The best of three turns of each size, taken in turn, so that a moment the shared
        // machine is busy does not count for one size alone. A turn of the small table draws it
        // ten times, as many rows as the large one, so that both take about as long and a busy
        // machine slows both alike, not only the one that lasts longer.
        measure(200, 1);
        const best = (a, b) =>
          a ? { rows: a.rows, draw: Math.min(a.draw, b.draw), sort: Math.min(a.sort, b.sort) } : b;
        let small = null;
        let large = null;
        for (let turn = 0; turn < 3; turn++) {
          small = best(small, measure(200, 10));
          large = best(large, measure(2000, 1));
        }
        return [small, large];
      });
      const [small, large] = times;
      const ms = (v) => v.toFixed(1) + ' ms';
      console.log(
        `FBL3N: 2000 rows drawn in ${ms(large.draw)}, sorted in ${ms(large.sort)}; ` +
          `200 rows in ${ms(small.draw)} and ${ms(small.sort)}`,
      );
      // The machine is shared, so the bound is a ratio of the same run: ten times the rows may
      // cost at most thirty times the time, which work per row that grows with the table breaks.
      assert.ok(large.draw < 30 * Math.max(small.draw, 5), JSON.stringify(times));
      assert.ok(large.sort < 30 * Math.max(small.sort, 5), JSON.stringify(times));
    });
  });
});
