// The request collection of the API explorer as newman runs it against the real program. The
// collection is made by the explorer's own export function, run in Node on the catalog the program
// serves, and written as the page downloads it (with its byte-order mark); newman then runs the
// file unchanged: the token handshake the collection defines, every read, every create and every
// SOAP call, in the collection's order.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { it } from 'node:test';

import newman from 'newman';

import { basicAuth, startForFile } from './harness.mjs';

const APP = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../app');
const AUTH = basicAuth('API_USER');

// What each SOAP service confirms when its sample is accepted: the postings a document posted
// without an error, the queries a reply.
const SOAP_CONFIRMS = {
  JournalEntryCreateRequestConfirmation_In: /<AccountingDocument>\d+<\/AccountingDocument>.*<MaximumSeverityCode>1</,
  SupplierInvoiceCreateRequest_In: /<AccountingDocument>\d+<\/AccountingDocument>.*<MaximumSeverityCode>1</,
  BusinessPartnerQuery_Sync: /<BusinessPartner><InternalID>\d+<\/InternalID>/,
  MaterialStockQuery_Sync: /<AvailableToPromiseQuantity>/,
};

let dir;
const started = startForFile({
  browser: false,
  setUp: () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbo-newman-'));
  },
  beforeStop: () => {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  },
});

// The page's scripts that the export needs, in their page order, in a context of their own, with
// the state a logon to `client` leaves (its companies come from the logon's reply).
function exportCollection(catalog, base, login) {
  const page = vm.createContext({ navigator: { language: 'it' }, URL, TextEncoder, btoa });
  for (const file of ['markup.js', 'content-ui.js', 'core.js', 'explorer.js']) {
    vm.runInContext(fs.readFileSync(path.join(APP, file), 'utf8'), page, { filename: file });
  }
  page.catalog = catalog;
  page.login = login;
  return {
    text: vm.runInContext(
      `CAT = catalog; S.client = login.client; keepLogin(login.reply); postmanText(${JSON.stringify(base)})`,
      page,
    ),
    sampled: vm.runInContext('Object.keys(POST_SAMPLES)', page),
  };
}

function runNewman(collection) {
  return new Promise((resolve, reject) =>
    newman.run({ collection, reporters: [], timeoutRequest: 30000 }, (err, summary) =>
      err ? reject(err) : resolve(summary),
    ),
  );
}

// Exports the collection as a page logged on to `client` does, runs it whole with newman and
// checks that every request succeeded.
async function runCollectionOf(client) {
  const auth = { authorization: AUTH, 'sap-client': client };
  const r = await fetch(started.server.base + '/api/services', { headers: auth });
  assert.equal(r.status, 200);
  const catalog = await r.json();
  const logon = await fetch(started.server.base + '/api/login', { headers: auth });
  assert.equal(logon.status, 200);
  const file = path.join(dir, `Zelbo-${client}.postman_collection.json`);
  const { text, sampled } = exportCollection(catalog, started.server.base, { client, reply: await logon.json() });
  fs.writeFileSync(file, '\ufeff' + text);

  const summary = await runNewman(file);
  assert.deepEqual(summary.run.failures.map((f) => f.error.message), []);

  const ran = summary.run.executions.map((e) => ({
    name: e.item.name,
    status: e.response && e.response.code,
    body: e.response ? e.response.stream.toString('utf8') : String(e.requestError),
  }));
  // Every entity set is read, every set with a sample created, every SOAP service called, in the
  // order of the catalog after the token request.
  const expected = ['0 · Fetch CSRF token'];
  for (const svc of catalog.odata) {
    for (const set of svc.sets) {
      expected.push('GET ' + set.name);
      if (sampled.includes(set.name)) expected.push('POST ' + set.name);
    }
  }
  for (const row of catalog.soap) expected.push('SOAP ' + row.name);
  assert.deepEqual(ran.map((e) => e.name), expected);

  for (const e of ran) {
    const [kind, name] = e.name.split(' ');
    const want = kind === 'POST' ? 201 : 200;
    assert.equal(e.status, want, `${e.name}: ${e.body.slice(0, 400)}`);
    if (kind === 'GET') assert.ok(Array.isArray(JSON.parse(e.body).d.results), e.name);
    if (kind === 'SOAP') assert.match(e.body, SOAP_CONFIRMS[name], e.name);
  }
  // The delivery was made from the order that the run created just before it.
  const order = JSON.parse(ran.find((e) => e.name === 'POST A_SalesOrder').body).d.SalesOrder;
  const delivery = JSON.parse(ran.find((e) => e.name === 'POST A_OutbDeliveryHeader').body).d;
  assert.equal(delivery.ReferenceSDDocument, order);
  return ran;
}

it('runs every request of the exported collection with the statuses of success', async () => {
  await runCollectionOf('100');
});

it('runs the collection of a client whose company is not the samples\' own', async () => {
  // A month of history at the smallest volume has the partners and materials the samples name.
  const made = await fetch(started.server.base + '/api/wizard', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ client: '210', company_code: '2010', mode: 'sim', months: 1, volume: 'S' }),
  });
  assert.equal(made.status, 200);
  assert.equal((await made.json()).ok, true);
  const ran = await runCollectionOf('210');
  const created = JSON.parse(ran.find((e) => e.name === 'POST A_CostCenter').body).d;
  assert.equal(created.CompanyCode, '2010');
});
