// My Home, the spaces, the classic menu tree, the document display and the table browser in
// Chromium against the real program, with the accessibility checks of axe-core on one page of
// each kind. One program and one browser serve the file; every test has a browser context of its
// own and fails on any error in the browser console.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';

import { SHELL_LINKS, failedToLoad, logOnShell, startForFile, withContext } from './harness.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
// The colours are the style sheet's fixed theme palette, not markup: contrast is judged there.
const AXE_RULES_OFF = ['color-contrast'];
// Files the page links that other screens bring: their 404 is expected while they are missing.
const LINKED_LATER = ['/app/content-manual.js', '/app/content-learn.js', ...SHELL_LINKS];

let notEmbedded;
const started = startForFile({
  setUp: async ({ server }) => {
    notEmbedded = await server.missing(LINKED_LATER);
  },
});

const apiCall = async (user, pathAndQuery, body) => (await started.server.api(user, pathAndQuery, body)).json;
const asStudent = (p, body) => apiCall('STUDENT', p, body);

// Runs `fn` on a fresh page logged on as `user`, then checks that the console stayed clean.
// `notFound` names the API path prefix whose 404 the test asks for on purpose.
function withShell({ user = 'STUDENT', theme, notFound, locale = 'it-IT' } = {}, fn) {
  const expected = (m) => {
    const url = m.location().url;
    if (!failedToLoad(m)) return false;
    if (notEmbedded.has(url)) return true;
    return Boolean(notFound && m.text().includes('404') && new URL(url).pathname.startsWith(notFound));
  };
  // The theme is set in the tab's storage before the page's scripts read it.
  const setup =
    theme &&
    ((context) =>
      context.addInitScript((t) => {
        if (location.protocol === 'http:') localStorage.setItem('zelbo.theme', JSON.stringify(t));
      }, theme));
  const options = { locale, viewport: { width: 1280, height: 800 }, expected, setup };
  return withContext(started.browser, options, async (page) => {
    await logOnShell(page, started.server.base, user);
    await settled(page);
    await fn(page);
  });
}

// Waits until the page of the current route is drawn.
function settled(page) {
  return page.waitForFunction(() => {
    const main = document.querySelector('#main');
    return main && main.children.length > 0 && !main.querySelector('.spinner');
  });
}

// Scrolls the box of the result table under `root` to its end until it shows `rows` rows besides
// totals: a long table draws its further rows as they come near the visible part of its box.
function drawnToEnd(page, root, rows) {
  return page.waitForFunction(
    ([sel, n]) => {
      const wrap = document.querySelector(sel + ' .tbl-wrap');
      wrap.scrollTop = wrap.scrollHeight;
      return wrap.querySelectorAll('tbody tr:not(.tot)').length === n;
    },
    [root, rows],
  );
}

// Waits until the result table under `root` holds `rows` rows of the server's, unscrolled: the
// rows after its first come while the page is idle.
function allDrawn(page, root, rows) {
  return page.waitForFunction(
    ([sel, n]) => document.querySelectorAll(sel + ' table.grid tbody tr').length === n,
    [root, rows],
    { polling: 100, timeout: 60000 },
  );
}

// Clicks `link` of the drawn page and waits until the page it leads to (its href, or `href` for a
// button) is drawn in its place: the old page stays in #main until the new one has its data, so a
// drawn #main alone proves nothing.
async function follow(page, link, href) {
  href ??= await link.getAttribute('href');
  await page.evaluate(() => document.querySelector('#main').firstElementChild?.setAttribute('data-left', ''));
  await link.click();
  await page.waitForFunction((h) => location.hash === h && !document.querySelector('#main [data-left]'), href);
  await settled(page);
  return href;
}

async function go(page, hash) {
  await page.evaluate((h) => {
    document.querySelector('#main').replaceChildren();
    location.hash = h;
  }, hash);
  await settled(page);
}

// axe-core's findings on the page as drawn, of every impact.
async function axeFindings(page) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async (off) => {
    const rules = Object.fromEntries(off.map((id) => [id, { enabled: false }]));
    const r = await axe.run(document, { rules, resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`);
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
      // A row of the cash card opens its transaction from the keyboard too.
      await page.focus('#home-fiori [data-kpi="bank"]');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => location.hash === '#/tx/FF7A');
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
        const href = await follow(page, link);
        assert.match(await page.innerText('#main h1'), c.kind === 'JE' ? /^📒 Doc\. contabile · / : /^🛒 Ordine d'acquisto · /);
        assert.ok((await page.locator('.objhead > div').count()) > 0);
        if (c.kind === 'JE') {
          assert.ok((await page.locator('.taccts .tacc').count()) > 0);
          const [, , , co, doc, year] = href.split('/');
          assert.equal(await page.getAttribute('#docfb08', 'href'), `#/tx/FB08/company=${co}&doc=${doc}&year=${year}`);
        }
        const next = page.locator('.flow a.node').filter({ hasNot: page.locator(`small:text-is("${decodeURIComponent(href.split('/').slice(3).join('/'))}")`) }).first();
        const nextHref = await follow(page, next);
        assert.equal(await page.locator('#main .msg.E').count(), 0, nextHref);
        assert.ok((await page.locator('.objhead > div').count()) > 0, nextHref);
        if (c.kind === 'JE') assert.deepEqual(await axeFindings(page), []);
        await follow(page, page.locator('#docback'), href);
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
          box.innerHTML = (r.tables || []).map((tb) => tablePart({ ...tb, rows: tb.rows.slice(0, 3) }).html).join('');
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

  it('opens a document from every link of a sales order\'s display, where no quantity is a link', async () => {
    const so = (await asStudent('/api/tx/VA05', {})).tables[0].rows.find((r) => r.status === 'Completato').so;
    await withShell({}, async (page) => {
      await go(page, '#/doc/SO/' + so);
      const hrefs = await page.$$eval('#main a[href^="#/doc/"]', (as) => as.map((a) => a.getAttribute('href')));
      for (const kind of ['DLV', 'BILL', 'MAT']) {
        assert.ok(hrefs.some((h) => h.startsWith(`#/doc/${kind}/`)), `${kind} in ${hrefs.join(' ')}`);
      }
      const failed = await page.evaluate(async (hs) => {
        const out = [];
        for (const h of hs) {
          const r = await api('/api/doc/' + h.slice('#/doc/'.length));
          if (r.error) out.push(`${h}: ${r.error}`);
        }
        return out;
      }, hrefs);
      assert.deepEqual(failed, []);
    });
  });

  it('shows the greeting, the result tables\' labels and the explorer\'s in the screen\'s language', async () => {
    // A document column names its entry whole: company, number and year.
    const invoice = (await asStudent('/api/tx/FBL5N', {})).tables[0].rows.find((r) => r.typ === 'RV').doc;
    const po = (await asStudent('/api/tx/ME2N', {})).tables[0].rows[0].po;
    const so = (await asStudent('/api/tx/VA05', {})).tables[0].rows.find((r) => r.status === 'Completato').so;
    const soFlow = (await asStudent('/api/doc/SO/' + so)).flow;
    const flowId = (kind) => soFlow.find((n) => n.kind === kind).id;
    const md = (await asStudent('/api/tx/MB51', {})).tables[0].rows[0].md;
    const orders = (await asStudent('/api/table/AUFK?top=200')).rows;
    const order = (type) => orders.find((o) => o.otype === type).id;
    const asset = (await asStudent('/api/table/ANLA?top=1')).rows[0].id;
    // The demo client has no requisition of its own.
    const pr = (await asStudent('/api/tx/ME51N', { items: [{ mat: 'RM101', qty: 5, plant: '1010' }] })).docs[0].id;
    // Every table of each document display, and the result of ME2N.
    const screens = [
      `JE/${invoice}`, `PO/${po}`, `SO/${so}`, `PR/${pr}`, `MD/${md}`, `DLV/${flowId('DLV')}`,
      `BILL/${flowId('BILL')}`, `ORD/${order('PP')}`, `ORD/${order('IO')}`, 'MAT/RM101', `AS/${asset}`,
    ].map((doc) => ({ api: () => asStudent('/api/doc/' + doc), hash: '#/doc/' + doc, grids: '#main .rtable table.grid' }));
    screens.push({ api: () => asStudent('/api/tx/ME2N', {}), hash: '#/tx/ME2N', grids: '#txres table.grid' });
    // The labels that are one term in both languages; every other label is a pair.
    const bothLanguages = new Set(['#', 'BP', 'FM', 'Profit ctr', 'PR00', 'K007', 'MWST', 'Doc.', 'Op.']);
    const cases = [
      { locale: 'it-IT', half: 0, hello: 'Ciao Studente 👋', explorer: ['Prova', 'Metodo', 'Versione', 'Chiave'] },
      { locale: 'en-US', half: 1, hello: 'Hello Student 👋', explorer: ['Try it', 'Method', 'Version', 'Key'] },
    ];
    for (const c of cases) {
      await withShell({ locale: c.locale }, async (page) => {
        assert.equal(await page.innerText('#home-fiori h1'), c.hello);
        for (const screen of screens) {
          const tables = (await screen.api()).tables;
          assert.ok(tables.length > 0, screen.hash);
          for (const col of tables.flatMap((t) => t.cols)) {
            const halves = col.l.split('/');
            const pair = halves.length === 2 && halves.every((h) => h.trim().length > 1);
            assert.ok(pair || bothLanguages.has(col.l), `${screen.hash} ${col.k}: "${col.l}"`);
          }
          await go(page, screen.hash);
          await page.waitForSelector(screen.grids);
          const shown = await page.$$eval(screen.grids, (grids) =>
            grids.map((t) => [...t.querySelectorAll('thead th')].map((th) => th.innerText)),
          );
          const expected = tables.map((t) =>
            t.cols.map((col) => (bothLanguages.has(col.l) ? col.l : col.l.split('/')[c.half])),
          );
          assert.deepEqual(shown, expected, screen.hash);
        }
        await go(page, '#/api');
        const explorer = await page.evaluate(() => {
          const panel = document.querySelector('[data-help="api_try"]');
          const labels = [...panel.querySelectorAll('label.field')].map((l) => l.firstChild.textContent.trim());
          return [panel.querySelector('h3').innerText, ...labels.slice(0, 3)];
        });
        assert.deepEqual(explorer, c.explorer);
      });
    }
  });

  it('finds no critical or serious accessibility fault on a quiz, the API explorer and a sales order', async () => {
    const so = (await asStudent('/api/tx/VA05', {})).tables[0].rows.find((r) => r.status === 'Completato').so;
    await withShell({}, async (page) => {
      const views = [
        // A question answered shows its marks and its explanation.
        ['quiz', async () => {
          await go(page, '#/quiz/fi-gl');
          await page.click('.quizq[data-q="0"] .opt[data-o="0"]');
        }],
        ['OData panel', () => go(page, '#/api')],
        ['SOAP panel', async () => {
          await page.click('.catalog a[data-sel^="s:"]');
          await page.waitForSelector('#api-panel textarea');
        }],
        ['sales order', () => go(page, '#/doc/SO/' + so)],
      ];
      for (const [view, show] of views) {
        await show();
        assert.deepEqual(await axeFindings(page), [], view);
      }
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

  it('opens from its display link the record of an id holding any character', async () => {
    // "ZBA", "ZB%41" and "ZB+1" beside "ZB 1": a link decoded once too often opens its neighbour.
    const ids = ['ZB+1', 'ZB 1', 'ZBA', 'ZB%41', "ZB'1", 'ZB#1', 'ZB?1', 'ZBÈ1'];
    for (const id of ids) {
      const made = await asStudent('/api/tx/MM01', { mtype: 'ROH', id, desc: 'probe ' + id, price: 1 });
      assert.equal(made.type, 'S', `${id}: ${made.message}`);
      assert.equal(made.docs[0].id, id);
    }
    await withShell({}, async (page) => {
      for (const id of ids) {
        const href = await page.evaluate((i) => docHref('MAT', i), id);
        await go(page, href);
        assert.equal(await page.locator('#main .msg.E').count(), 0, href);
        const title = await page.innerText('#main h1');
        assert.ok(title.endsWith(' probe ' + id), `${href}: ${title}`);
      }
    });
  });

  it('links journal entries of result rows to the company and year of the row or of the run', async () => {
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
        if (c.hash.includes('KSB1')) await drawnToEnd(page, '#txres', ksb1.length);
        const links = await page.$$eval('#txres table.grid tbody tr', (rows) =>
          rows.flatMap((r) => [...r.querySelectorAll('a.doclink[data-kind="JE"]')].map((a) => a.getAttribute('href'))),
        );
        assert.ok(links.length > 0, c.hash);
        if (c.hash.includes('KSB1')) {
          // The server names each entry by company, number and year.
          assert.ok(ksb1.every((r) => r.doc.startsWith(r.company + '/') && r.doc.split('/').length === 3));
          const expected = ksb1.map((r) => `#/doc/JE/${r.doc}`);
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
        // A table cut at the limit says how many rows it holds, in Italian's number form, and how
        // to see the others.
        const cut = reply.total > reply.rows.length;
        if (name === 'ACDOCA') assert.ok(cut && reply.total >= 1000, `${reply.total}`);
        const count = cut ? `${reply.rows.length} di ${await nf(page, reply.total, 0)}` : `${reply.rows.length}`;
        assert.equal(await page.innerText('#se16res h2'), `${reply.title} · ${count} righe`);
        assert.equal(await page.locator('#se16more').count(), cut ? 1 : 0);
        if (cut) assert.match(await page.innerText('#se16more'), /aumenta "Max righe"/);
        // The rows after the first come while the page is idle.
        await allDrawn(page, '#se16res', reply.rows.length);
        if (name === 'ACDOCA') assert.deepEqual(await axeFindings(page), []);
      }
      // The entry headers link each entry with its company and year: numbers start again every
      // year.
      await go(page, '#/se16/BKPF');
      await page.waitForSelector('#se16res table.grid:not([data-drawing])');
      const links = await page.$$eval('#se16res table.grid', ([grid]) => {
        const col = Object.fromEntries([...grid.tHead.rows[0].cells].map((th, i) => [th.innerText, i]));
        return [...grid.querySelectorAll('tbody tr')].map((tr) => ({
          href: tr.cells[col.doc].querySelector('a.doclink')?.getAttribute('href'),
          key: ['company', 'doc', 'year'].map((k) => tr.cells[col[k]].textContent).join('/'),
        }));
      });
      assert.ok(links.length > 0);
      for (const l of links) assert.equal(l.href, '#/doc/JE/' + l.key);
      // A journal line's clearing document is linked by the whole key the server names for it,
      // and its asset with the line's company. Other tests may post meanwhile, so the lines are
      // matched by their keys, not their places.
      await go(page, '#/se16/ACDOCA');
      await page.waitForSelector('#se16res table.grid:not([data-drawing])');
      const lineKey = (r) => [r.RBUKRS, r.BELNR, r.GJAHR, r.DOCLN].join('/');
      const shown = await page.$$eval('#se16res table.grid', ([grid]) => {
        const col = Object.fromEntries([...grid.tHead.rows[0].cells].map((th, i) => [th.innerText, i]));
        const cell = (tr, k) => (col[k] === undefined ? null : tr.cells[col[k]]);
        const href = (tr, k) => cell(tr, k)?.querySelector('a.doclink')?.getAttribute('href') ?? null;
        return [...grid.querySelectorAll('tbody tr')].map((tr) => ({
          key: ['RBUKRS', 'BELNR', 'GJAHR', 'DOCLN'].map((k) => cell(tr, k).textContent).join('/'),
          clr: href(tr, 'clr'),
          asset: href(tr, 'asset'),
        }));
      });
      const lines = new Map((await asStudent('/api/table/ACDOCA?top=1000')).rows.map((r) => [lineKey(r), r]));
      // Client 100's first company, whose assets are named by their number alone.
      const first = '1010';
      let cleared = 0;
      for (const s of shown) {
        const r = lines.get(s.key);
        assert.ok(r, s.key);
        assert.equal(s.clr, r.clr ? '#/doc/JE/' + r.links.clr : null, s.key);
        if (r.clr) cleared++;
        if (r.asset) assert.equal(s.asset, '#/doc/AS/' + (r.RBUKRS === first ? '' : r.RBUKRS + '/') + r.asset, s.key);
      }
      assert.ok(cleared > 0);
      await page.fill('#se16n', '3');
      await page.click('#se16go');
      await page.waitForFunction(() => document.querySelector('#se16res h2')?.innerText.includes('· 3 di '));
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

      // The arrows move through the list, round its ends, and Enter picks the entry without
      // running the form.
      const company = '[data-f="company"] .ctl';
      const keys = async () => page.$$eval('.dd [role="option"] .k', (ks) => ks.map((k) => k.innerText));
      const posted = [];
      page.on('request', (r) => r.method() === 'POST' && posted.push(r.url()));
      const walks = [
        [['ArrowDown', 'ArrowDown'], 1],
        [['ArrowUp'], -1],
        [['ArrowUp', 'ArrowDown'], 0],
      ];
      for (const [n, [presses, pick]] of walks.entries()) {
        await page.fill(company, '');
        await page.press(company, 'F4');
        await page.waitForSelector('.dd [role="option"]');
        const list = await keys();
        assert.ok(list.length > 1, list.join());
        for (const key of presses) await page.press(company, key);
        const chosen = list.at(pick);
        const selected = await page.getAttribute('.dd [aria-selected="true"]', 'id');
        assert.equal(await page.getAttribute(company, 'aria-activedescendant'), selected);
        // The input and its open list are a combobox with its listbox.
        if (n === 0) assert.deepEqual(await axeFindings(page), []);
        await page.press(company, 'Enter');
        await page.waitForSelector('.dd', { state: 'detached' });
        assert.equal(await page.inputValue(company), chosen, presses.join());
        assert.equal(await page.getAttribute(company, 'aria-expanded'), 'false');
      }
      assert.deepEqual(posted, []);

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

// Alone, after the pages above: the figures of the first are times.
describe('a large result table', () => {
  // Opens FBL3N without a filter: the table of its reply, which the page asks for with its rows as
  // lists of values, read back into objects.
  const openFbl3n = async (page) => {
    const [reply] = await Promise.all([
      page.waitForResponse((res) => new URL(res.url()).pathname === '/api/tx/FBL3N'),
      go(page, '#/tx/FBL3N'),
    ]);
    const table = (await reply.json()).tables[0];
    assert.ok(table.rows.every((r) => Array.isArray(r) && r.length === table.cols.length));
    return { ...table, rows: table.rows.map((r) => Object.fromEntries(table.cols.map((c, i) => [c.k, r[i]]))) };
  };

  it('draws and sorts FBL3N\'s 2,000 rows in at most three times a plain table of 200', async () => {
    await withShell({}, async (page) => {
      await go(page, '#/tx/FBL3N');
      await page.waitForSelector('#txres table.grid');
      const t = await page.evaluate(async () => {
        const r = await api('/api/tx/FBL3N', { json: {} });
        const table = r.tables[0];
        const rows = table.rows;
        while (rows.length < 2000) rows.push(...rows.slice(0, 2000 - rows.length));
        const area = document.querySelector('#txres');
        const layout = () => area.getBoundingClientRect();
        // The first 200 rows as a plain table: their values as text, one cell each.
        const plain = () => {
          area.replaceChildren();
          layout();
          const t0 = performance.now();
          area.innerHTML = `<table>${rows
            .slice(0, 200)
            .map((row) => `<tr>${table.cols.map((c) => `<td>${esc(row[c.k])}</td>`).join('')}</tr>`)
            .join('')}</table>`;
          layout();
          return performance.now() - t0;
        };
        // The screen's own drawing of the reply, then a sort by the amounts.
        const amounts = table.cols.findIndex((c) => c.k === 'amt');
        const drawAndSort = () => {
          area.replaceChildren();
          layout();
          const t0 = performance.now();
          renderResult(area, r, 'FBL3N');
          layout();
          const t1 = performance.now();
          area.querySelectorAll('table.grid thead th')[amounts].click();
          layout();
          return [t1 - t0, performance.now() - t1];
        };
        // The best of five turns of each, taken in turn, so that a moment the shared machine is
        // busy does not count for one of them alone.
        plain();
        drawAndSort();
        const best = { rows: rows.length, plain: Infinity, draw: Infinity, sort: Infinity };
        for (let turn = 0; turn < 5; turn++) {
          best.plain = Math.min(best.plain, plain());
          const [draw, sort] = drawAndSort();
          best.draw = Math.min(best.draw, draw);
          best.sort = Math.min(best.sort, sort);
        }
        return best;
      });
      const ms = (v) => v.toFixed(1) + ' ms';
      console.log(
        `FBL3N: ${t.rows} rows drawn in ${ms(t.draw)} (${(t.draw / t.plain).toFixed(2)}×), sorted in ` +
          `${ms(t.sort)} (${(t.sort / t.plain).toFixed(2)}×); a plain table of 200 rows in ${ms(t.plain)}`,
      );
      assert.ok(t.draw <= 3 * t.plain, JSON.stringify(t));
      assert.ok(t.sort <= 3 * t.plain, JSON.stringify(t));
    });
  });

  it('puts every row of FBL3N in the page for the browser\'s find, again after a sort', async () => {
    await withShell({}, async (page) => {
      const table = await openFbl3n(page);
      const n = table.rows.length;
      // A document that only rows far down in the reply's order, and in that by amount, name.
      const byAmount = table.rows.slice().sort((a, b) => a.amt - b.amt);
      const late = (r) => table.rows.indexOf(r) >= 500 && byAmount.findIndex((x) => x.amt === r.amt) >= 500;
      const naming = new Map();
      for (const r of table.rows) {
        for (const v of [r.doc, r.clr].filter(Boolean).map(String)) naming.set(v, [...(naming.get(v) || []), r]);
      }
      const target = [...naming].findLast(([, rows]) => rows.every(late))?.[0];
      assert.ok(target, 'a document to look for');
      const found = () => page.evaluate((text) => window.find(text, false, false, true), target);

      await page.waitForSelector('#txres table.grid');
      await allDrawn(page, '#txres', n);
      assert.ok(await found(), 'found in the reply\'s order');

      // Sorted while rows remain to be drawn, the table draws them all again, in the new order.
      // The page's idle time is held until the sort, so that rows do remain on a fast machine.
      await go(page, '#/home');
      await page.evaluate(() => {
        window.heldIdle = [];
        window.ownIdle = window.requestIdleCallback;
        window.requestIdleCallback = (fn, options) => window.heldIdle.push([fn, options]);
      });
      await go(page, '#/tx/FBL3N');
      await page.waitForSelector('#txres table.grid');
      const before = await page.evaluate(() => {
        const drawn = document.querySelectorAll('#txres tbody tr').length;
        [...document.querySelectorAll('#txres thead th .sort')].find((b) => b.innerText === 'Importo').click();
        window.requestIdleCallback = window.ownIdle;
        for (const [fn, options] of window.heldIdle) window.requestIdleCallback(fn, options);
        return drawn;
      });
      assert.ok(before < n, `${before} of ${n} rows drawn when sorted`);
      await allDrawn(page, '#txres', n);
      assert.ok(await found(), 'found after the sort');
      const amounts = await page.$$eval('#txres tbody tr', (rows) => {
        const i = [...document.querySelectorAll('#txres thead th')].findIndex((th) => th.innerText === 'Importo');
        return rows.map((r) => Number(r.cells[i].textContent.replace(/\./g, '').replace(',', '.')));
      });
      assert.deepEqual(amounts, byAmount.map((r) => r.amt));

      // Sorted again with every row drawn, the rows move to their places while the page is idle:
      // all of them stay in the page meanwhile, and the part of the table scrolled to at once
      // shows the rows of its places.
      const jump = await page.evaluate(() => {
        const box = document.querySelector('#txres .tbl-wrap');
        const i = [...document.querySelectorAll('#txres thead th')].findIndex((th) => th.innerText === 'Importo');
        document.querySelectorAll('#txres thead th .sort')[i].click();
        box.scrollTop = box.scrollHeight / 2;
        // The browser draws the rows scrolled to a frame or two after the scroll's.
        const r = box.getBoundingClientRect();
        const centre = () => document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).closest('td');
        return new Promise((resolve) => {
          const look = () => (centre() ? resolve() : requestAnimationFrame(look));
          requestAnimationFrame(look);
        }).then(() => {
          const rows = [...document.querySelectorAll('#txres tbody tr')];
          const at = rows.indexOf(centre().parentElement);
          const amount = (tr) => Number(tr.cells[i].textContent.replace(/\./g, '').replace(',', '.'));
          return { at, count: rows.length, shown: rows.slice(at - 5, at + 5).map(amount) };
        });
      });
      assert.equal(jump.count, n);
      assert.ok(await found(), 'found while the rows move');
      assert.ok(jump.at > n / 4, `the middle of the table, not row ${jump.at} of ${n}`);
      const down = byAmount.map((r) => r.amt).reverse();
      assert.deepEqual(jump.shown, down.slice(jump.at - 5, jump.at + 5));
    });
  });

  it('offers the totals, the links, sorting, the CSV file and printing on all of FBL3N\'s rows', async () => {
    await withShell({}, async (page) => {
      const table = await openFbl3n(page);
      const n = table.rows.length;
      assert.ok(n > 1000, `${n} rows`);
      await page.waitForSelector('#txres table.grid');
      // Every column's cells as shown, in the order of the rows, the totals row left out.
      const columns = () =>
        page.evaluate(() => {
          const t = document.querySelector('#txres table.grid');
          const rows = [...t.querySelectorAll('tbody tr')].filter((r) => !r.classList.contains('tot'));
          return [...t.tHead.rows[0].cells].map((th, i) => rows.map((r) => r.cells[i].textContent));
        });
      const at = (k) => table.cols.findIndex((c) => c.k === k);
      // Italian numbers as shown, read back; the order of the values as shown: numbers by their
      // value, other texts alphabetically.
      const value = (t) =>
        /^-?[\d.,]+$/.test(t) && /\d/.test(t) ? Number(t.replace(/\./g, '').replace(',', '.')) : null;
      const compare = (a, b) => {
        const [x, y] = [value(a), value(b)];
        return x !== null && y !== null ? x - y : a.localeCompare(b, 'it');
      };

      // Scrolled to its end, the table has drawn every row, their links and the totals of all.
      await drawnToEnd(page, '#txres', n);
      const total = value(await page.innerText(`#txres tr.tot td:nth-child(${at('amt') + 1})`));
      assert.ok(Math.abs(total - table.rows.reduce((s, r) => s + r.amt, 0)) < 0.005, String(total));
      const links = await page.$$eval('#txres tbody a.doclink[data-kind="JE"]', (as) => as.map((a) => a.dataset.id));
      // A row's document and its clearing document are journal entries.
      assert.deepEqual(links, table.rows.flatMap((r) => [r.doc, r.clr].filter(Boolean).map(String)));
      // A row's status is a dot named by what it says, with no text of its own to draw.
      const said = { '🟢': 'pareggiata', '🔴': 'aperta e scaduta', '🟡': 'aperta' };
      const marks = await page.$$eval(`#txres tbody td:nth-child(${at('st') + 1})`, (tds) =>
        tds.map((td) => `${td.textContent}|${td.querySelector('[role="img"]')?.getAttribute('aria-label')}`),
      );
      assert.deepEqual(marks, table.rows.map((r) => `|${said[r.st]}`));

      // Each column sorts all the rows, not only those drawn: the first shown is the least of all.
      const all = await columns();
      for (const [i, col] of table.cols.entries()) {
        await page.click(`#txres table.grid thead th:nth-child(${i + 1})`);
        const first = await page.innerText(`#txres tbody tr:first-child td:nth-child(${i + 1})`);
        assert.equal(first, all[i].slice().sort(compare)[0], col.k);
      }

      const [file] = await Promise.all([page.waitForEvent('download'), page.locator('#txres [data-csv]').first().click()]);
      const csv = fs.readFileSync(await file.path(), 'utf8');
      assert.equal(csv.split('\r\n').length, n + 1);
      // The same file as the rows as objects, which every other caller of the API reads, make.
      const asObjects = await page.evaluate(async () => toCsv((await api('/api/tx/FBL3N', { json: {} })).tables[0]));
      assert.equal(csv, '\ufeff' + asObjects);

      // Sorted again, the table shows its first rows; printed, all of them, in order, whole.
      await page.click(`#txres table.grid thead th:nth-child(${at('amt') + 1})`);
      await page.emulateMedia({ media: 'print' });
      await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
      const printed = await columns();
      const amounts = printed[at('amt')];
      assert.equal(amounts.length, n);
      const wrong = amounts.findIndex((t, j) => j > 0 && compare(amounts[j - 1], t) > 0);
      assert.equal(wrong, -1, `${amounts[wrong - 1]} before ${amounts[wrong]}`);
      assert.deepEqual(printed[at('doc')].sort(), all[at('doc')].sort());
      const clipped = await page.$eval('#txres .tbl-wrap', (w) => w.scrollHeight - w.clientHeight);
      assert.ok(clipped <= 1, `${clipped} pixels of rows cut off the printed page`);
    });
  });
});
