// The API explorer in Chromium against the real program: OData reads in V2 and V4, a V2 create
// with the token the page fetches itself, the refusal without it, the curl snippets run from the
// shell, a SOAP journal entry, and the download of the collection. One program and one browser
// for the whole run; each test has a browser context of its own, logged on through the tab's
// saved logon, and fails on any error in the browser console but the refusals it provokes.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { promisify } from 'node:util';

import { DEMO_PWD, failedToLoad, startForFile, withContext } from './harness.mjs';

const run = promisify(execFile);

const started = startForFile();

// Runs `fn` with a page logged on as STUDENT at the explorer's route `selection`. `refused` matches
// the statuses of the error replies that the test provokes on purpose, which Chromium reports in
// its console.
function withExplorer({ selection = '', refused, time } = {}, fn) {
  const expected = (m) => {
    if (refused && new RegExp(`status of ${refused}`).test(m.text())) return true;
    // The shell's icons and manifest are the web client test's concern.
    const where = new URL(m.location().url || 'about:blank');
    return failedToLoad(m) && !/^\/(sap|api)\//.test(where.pathname);
  };
  const setup = async (context) => {
    if (time) await context.clock.install({ time });
    await context.addInitScript((pwd) => {
      // Documents without storage of their own (a download's) are none of the explorer's.
      if (location.protocol !== 'http:') return;
      sessionStorage.setItem('zelbo.session', JSON.stringify({ u: 'STUDENT', p: pwd, c: '100' }));
    }, DEMO_PWD);
  };
  const options = { locale: 'it-IT', acceptDownloads: true, expected, setup };
  return withContext(started.browser, options, async (page) => {
    await page.goto(started.server.base + '/app/#/api/' + selection);
    // The page fills the panel of its selection as it draws the catalog.
    await page.waitForSelector('#api-panel', { state: 'attached' });
    await fn(page);
  });
}

// Sends the panel's request and waits for its reply: the status and the body as shown.
async function sendAndRead(page) {
  await page.evaluate(() => ($('#api-out').innerHTML = ''));
  await page.click('#api-send');
  await page.waitForSelector('#api-status');
  return {
    status: Number(await page.innerText('#api-status')),
    body: await page.innerText('#api-resp'),
    log: (await page.locator('#api-csrf-log').count()) ? await page.innerText('#api-csrf-log') : '',
  };
}

// The program's today at the instant `ms`: its clock is UTC plus one hour.
function programToday(ms) {
  return new Date(ms + 3600000).toISOString().slice(0, 10);
}

// The status of the last reply that `curl -i` printed.
function curlStatus(stdout) {
  const lines = stdout.split(/\r?\n/).filter((l) => /^HTTP\/[\d.]+ \d{3}/.test(l));
  assert.ok(lines.length, stdout);
  return Number(lines.at(-1).split(' ')[1]);
}

async function runSnippet(page) {
  const script = await page.locator('pre[data-snip="curl"]').textContent();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbo-curl-'));
  try {
    const { stdout } = await run('sh', ['-c', script], { cwd: dir });
    return curlStatus(stdout);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('API explorer', { concurrency: true }, () => {
  it('reads in V2 and V4, creates with the token it fetched, and shows the refusal without it', async () => {
    await withExplorer({ selection: 'o:API_BUSINESS_PARTNER:A_BusinessPartner', refused: '40[13]' }, async (page) => {
      assert.equal(await page.getAttribute('.catalog a.on', 'data-sel'), 'o:API_BUSINESS_PARTNER:A_BusinessPartner');
      const v2 = started.server.base + '/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner';
      assert.equal(await page.inputValue('#api-url'), v2 + '?$top=5&$inlinecount=allpages&$format=json');
      assert.ok(await page.locator('#api-bodybox').isHidden());

      await page.fill('#api-filter', "Country eq 'IT'");
      await page.fill('#api-top', '2');
      const read = await sendAndRead(page);
      assert.equal(read.status, 200);
      const d = JSON.parse(read.body).d;
      assert.equal(d.results.length, 2);
      assert.ok(d.results.every((bp) => bp.Country === 'IT'), read.body);
      assert.ok(Number(d.__count) > 2, read.body);
      assert.match(await page.innerText('#api-headers'), /dataserviceversion: 2\.0/);
      assert.equal(await runSnippet(page), 200);
      await page.click('#api-count');
      await page.waitForSelector('#api-status');
      assert.equal(await page.innerText('#api-resp'), d.__count);
      await page.click('#api-meta');
      await page.waitForSelector('#api-status');
      assert.match(await page.innerText('#api-resp'), /<EntityType Name="A_BusinessPartnerType"/);

      await page.selectOption('#api-ver', 'v4');
      const v4 = started.server.base +
        '/sap/opu/odata4/sap/api_business_partner/srvd_a2x/sap/api_business_partner/0001/A_BusinessPartner';
      assert.equal(
        await page.inputValue('#api-url'),
        v4 + "?$filter=Country%20eq%20'IT'&$top=2&$count=true",
      );
      const read4 = await sendAndRead(page);
      assert.equal(read4.status, 200);
      const body4 = JSON.parse(read4.body);
      assert.equal(body4['@odata.count'], Number(d.__count));
      assert.equal(body4.value[0].BusinessPartner, d.results[0].BusinessPartner);

      await page.selectOption('#api-ver', 'v2');
      await page.fill('#api-filter', '');
      await page.selectOption('#api-method', 'POST');
      assert.equal(await page.inputValue('#api-url'), v2);
      assert.ok(await page.locator('#api-bodybox').isVisible());
      assert.equal(JSON.parse(await page.inputValue('#api-body')).CityName, 'Bologna');
      const created = await sendAndRead(page);
      assert.equal(created.status, 201, created.body);
      assert.match(created.log, /^GET …\/ \(x-csrf-token: Fetch\) → 200 · token \S+$/);
      const bp = JSON.parse(created.body).d;
      assert.equal(bp.BusinessPartnerFullName, 'Nuovo Cliente API S.r.l.');
      assert.match(await page.innerText('#api-headers'), /sap-message: /);
      assert.equal(await runSnippet(page), 201);

      await page.uncheck('#api-csrf');
      const refused = await sendAndRead(page);
      assert.equal(refused.status, 403);
      assert.equal(JSON.parse(refused.body).error.message.value, 'CSRF token validation failed');
      assert.match(await page.innerText('#api-headers'), /x-csrf-token: Required/);

      await page.selectOption('#api-method', 'GET');
      await page.fill('#api-pwd', 'wrong');
      const unknown = await sendAndRead(page);
      assert.equal(unknown.status, 401);
      assert.equal(JSON.parse(unknown.body).error, 'Autenticazione richiesta (utente/password)');
    });
  });

  it('prefills the delivery with the order just created, which it then delivers', async () => {
    await withExplorer({ selection: 'o:API_SALES_ORDER_SRV:A_SalesOrder' }, async (page) => {
      await page.selectOption('#api-method', 'POST');
      const ordered = await sendAndRead(page);
      assert.equal(ordered.status, 201, ordered.body);
      const order = JSON.parse(ordered.body).d.SalesOrder;

      await page.click('.catalog [data-sel="o:API_OUTBOUND_DELIVERY_SRV:A_OutbDeliveryHeader"]');
      await page.selectOption('#api-method', 'POST');
      // The page looks the order up once it has drawn the panel with the content's sample.
      await page.waitForFunction(
        (so) => JSON.parse($('#api-body').value).ReferenceSDDocument === so,
        order,
      );
      const delivered = await sendAndRead(page);
      assert.equal(delivered.status, 201, delivered.body);
      assert.equal(JSON.parse(delivered.body).d.ReferenceSDDocument, order);
    });
  });

  it('names in the delivery sample an order that this client can still deliver', async () => {
    await withExplorer({ selection: 'o:API_OUTBOUND_DELIVERY_SRV:A_OutbDeliveryHeader' }, async (page) => {
      await page.selectOption('#api-method', 'POST');
      // The content's order 1 is one the demo client delivered long ago: the body names no order
      // until the page has found one of this client.
      assert.notEqual(JSON.parse(await page.inputValue('#api-body')).ReferenceSDDocument, '1');
      await page.waitForFunction(() => JSON.parse($('#api-body').value).ReferenceSDDocument !== '');
      const delivered = await sendAndRead(page);
      assert.equal(delivered.status, 201, delivered.body);
    });
  });

  it('posts the sample journal entry over SOAP on today\'s date', async () => {
    await withExplorer({ selection: 's:JournalEntryCreateRequestConfirmation_In' }, async (page) => {
      const day = programToday(Date.now());
      const envelope = await page.inputValue('#api-body');
      assert.ok(envelope.includes(`<PostingDate>${day}</PostingDate>`), envelope);
      const reply = await sendAndRead(page);
      assert.equal(reply.status, 200, reply.body);
      assert.match(reply.body, /<AccountingDocument>\d+<\/AccountingDocument>/);
      assert.match(await page.innerText('#api-headers'), /content-type: text\/xml/);
    });
  });

  it('reaches every entity set in V2 and V4 and every SOAP service of the catalog', async () => {
    await withExplorer({}, async (page) => {
      // Each panel of the catalog in turn, its default request sent from the page itself.
      const { seen: replies, hash } = await page.evaluate(async () => {
        const sendNow = async () => {
          $('#api-out').innerHTML = '';
          $('#api-send').click();
          while (!$('#api-status') && !$('#api-out .msg')) await new Promise((r) => setTimeout(r, 20));
          const status = $('#api-status');
          return status ? Number(status.textContent) : $('#api-out').innerText;
        };
        const seen = [];
        for (const link of $$('.catalog [data-sel]')) {
          link.click();
          const versions = link.dataset.sel.startsWith('o:') ? ['v2', 'v4'] : ['soap'];
          for (const v of versions) {
            const select = $('#api-ver');
            if (select) {
              select.value = v;
              select.dispatchEvent(new Event('change'));
            }
            seen.push([link.dataset.sel, v, await sendNow()]);
          }
        }
        return { seen, hash: location.hash };
      });
      const catalog = (await started.server.api('API_USER', '/api/services')).json;
      const expected = [];
      for (const svc of catalog.odata) {
        for (const set of svc.sets) {
          for (const v of ['v2', 'v4']) expected.push([`o:${svc.service}:${set.name}`, v, 200]);
        }
      }
      for (const row of catalog.soap) expected.push([`s:${row.name}`, 'soap', 200]);
      assert.deepEqual(replies, expected);
      // The address names the panel last shown, for a reload to come back to.
      assert.equal(hash, '#/api/' + expected.at(-1)[0]);
    });
  });

  // At 23:30 UTC on 31 December the program's clock already reads 00:30 on 1 January: the sample
  // envelope, the collection's today and the collection's own script for it all take its date.
  it('dates the samples and the collection on the program\'s today, not on the UTC date', async () => {
    const time = new Date(Date.UTC(2026, 11, 31, 23, 30));
    await withExplorer({ selection: 's:JournalEntryCreateRequestConfirmation_In', time }, async (page) => {
      assert.match(await page.inputValue('#api-body'), /<PostingDate>2027-01-01<\/PostingDate>/);
      const [file] = await Promise.all([page.waitForEvent('download'), page.click('#api-postman')]);
      const collection = JSON.parse(fs.readFileSync(await file.path(), 'utf8').slice(1));
      assert.equal(collection.variable.find((v) => v.key === 'today').value, '2027-01-01');
      const set = {};
      const pm = { collectionVariables: { set: (k, v) => (set[k] = v) } };
      const script = collection.event.find((e) => e.listen === 'prerequest').script.exec.join('\n');
      const RealDate = Date;
      const FixedDate = class extends RealDate {
        static now() {
          return time.getTime();
        }
      };
      new Function('pm', 'Date', script)(pm, FixedDate);
      assert.equal(set.today, '2027-01-01');
    });
  });

  it('downloads the collection and selects nothing for a selection that names no link', async () => {
    await withExplorer({ selection: 'o:NO_SUCH_SRV:A_None' }, async (page) => {
      assert.equal(await page.locator('.catalog a.on').count(), 0);
      const [file] = await Promise.all([page.waitForEvent('download'), page.click('#api-postman')]);
      assert.equal(file.suggestedFilename(), 'Zelbo.postman_collection.json');
      const text = fs.readFileSync(await file.path(), 'utf8');
      assert.ok(text.startsWith('\ufeff{\n  "info"'), text.slice(0, 20));
      const collection = JSON.parse(text.slice(1));
      assert.equal(collection.item[0].name, '0 · Fetch CSRF token');
      assert.deepEqual(collection.variable.find((v) => v.key === 'base').value, started.server.base);
    });
  });
});
