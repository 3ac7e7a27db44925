// The SOAP services as node-soap, the client students use, sees them: each WSDL is read and its
// one operation called, the postings then appear in the journal, and the faults arrive as faults.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';

import { XMLParser, XMLValidator } from 'fast-xml-parser';
import soap from 'soap';

import { DEMO_PWD, basicAuth, startForFile } from '../browser/harness.mjs';

const started = startForFile({ browser: false });

// A call of the JSON API as STUDENT: the fixtures are made through the program.
const apiCall = (pathAndQuery, body) => started.server.api('STUDENT', pathAndQuery, body);

async function clientFor(path, user = 'API_USER') {
  const client = await soap.createClientAsync(`${started.server.base}/sap/bc/srt/scs_ext/sap/${path}?wsdl`);
  client.setSecurity(new soap.BasicAuthSecurity(user, DEMO_PWD));
  return client;
}

const asList = (v) => (v === undefined ? [] : Array.isArray(v) ? v : [v]);

describe('SOAP services through their WSDL', () => {
  it('publishes each service at the address and action its WSDL names', async () => {
    const services = (await apiCall('/api/services')).json.soap;
    assert.equal(services.length, 4);
    for (const s of services) {
      const client = await clientFor(s.url.split('/').pop());
      const description = client.describe();
      const [serviceName] = Object.keys(description);
      assert.equal(serviceName, `${s.name}Service`);
      const port = Object.values(description[serviceName])[0];
      assert.deepEqual(Object.keys(port), [s.op]);
      assert.equal(client.wsdl.services[serviceName].ports[`${s.name}_port`].location, s.url);
      assert.equal(
        client.wsdl.definitions.bindings[`${s.name}_binding`].methods[s.op].soapAction,
        s.soapAction,
      );
    }
  });

  it('posts a journal entry, which the journal then holds', async () => {
    const client = await clientFor('journalentrycreaterequestconfirmation');
    const [result, raw] = await client.JournalEntryCreateRequestConfirmation_InAsync({
      JournalEntryCreateRequest: {
        JournalEntry: {
          OriginalReferenceDocument: 'NODE-1',
          DocumentHeaderText: 'Spese R&D',
          CompanyCode: '1010',
          Item: [
            {
              GLAccount: '63000000',
              AmountInTransactionCurrency: { attributes: { currencyCode: 'EUR' }, $value: '75.50' },
              DebitCreditCode: 'S',
              AccountAssignment: { CostCenter: '10101101' },
            },
            {
              GLAccount: '11001000',
              AmountInTransactionCurrency: { attributes: { currencyCode: 'EUR' }, $value: '75.50' },
              DebitCreditCode: 'H',
            },
          ],
        },
      },
    });
    assert.match(client.lastResponseHeaders['content-type'], /^text\/xml; charset=utf-8$/);
    const confirmation = result.JournalEntryCreateConfirmation;
    assert.equal(confirmation.Log.MaximumSeverityCode, '1', raw);
    assert.equal(confirmation.MessageHeader.ReferenceID, 'NODE-1');
    const doc = confirmation.JournalEntryCreateConfirmation.AccountingDocument;
    assert.equal(confirmation.JournalEntryCreateConfirmation.FiscalYear, String(new Date().getUTCFullYear()));
    const shown = await apiCall(`/api/doc/JE/1010/${doc}`);
    assert.equal(shown.status, 200);
    assert.ok(JSON.stringify(shown.json).includes('Spese R&D'));
  });

  it('confirms a refused journal entry with the company code as sent', async () => {
    const client = await clientFor('journalentrycreaterequestconfirmation');
    const [result] = await client.JournalEntryCreateRequestConfirmation_InAsync({
      JournalEntryCreateRequest: {
        JournalEntry: {
          CompanyCode: 'R&D',
          Item: [{ GLAccount: '63000000', AmountInTransactionCurrency: '1' }],
        },
      },
    });
    const confirmation = result.JournalEntryCreateConfirmation;
    assert.equal(confirmation.Log.MaximumSeverityCode, '3');
    assert.equal(confirmation.JournalEntryCreateConfirmation.CompanyCode, 'R&D');
    assert.equal(confirmation.JournalEntryCreateConfirmation.AccountingDocument, '0000000000');
  });

  it('posts a supplier invoice as FB60 would', async () => {
    const bp = await apiCall('/api/tx/BP', { name: 'Impianti Node & Figli', supp: true, cust: true });
    assert.equal(bp.json.type, 'S', bp.json.message);
    const supplier = bp.json.docs[0].id;
    const client = await clientFor('supplierinvoicecreate');
    const [result, raw] = await client.SupplierInvoiceCreateRequest_InAsync({
      SupplierInvoice: {
        CompanyCode: '1010',
        InvoicingParty: supplier,
        SupplierInvoiceIDByInvoicingParty: 'FT-NODE-1',
        TaxCode: 'V0',
        GLItem: {
          GLAccount: '63000000',
          Amount: { attributes: { currencyCode: 'EUR' }, $value: '120.00' },
          CostCenter: '10101101',
        },
      },
    });
    assert.equal(result.Log.MaximumSeverityCode, '1', raw);
    const doc = result.SupplierInvoice.AccountingDocument;
    const shown = await apiCall(`/api/doc/JE/1010/${doc}`);
    assert.equal(shown.status, 200);

    const query = await clientFor('businesspartnerquery', 'STUDENT');
    const [found] = await query.BusinessPartnerByIDQuery_SyncAsync({
      BusinessPartnerSelectionByID: { BusinessPartnerID: '', BusinessPartnerName: '*impianti node &*' },
    });
    const partners = asList(found.BusinessPartner);
    assert.equal(found.ProcessingConditions.ReturnedQueryHitsNumberValue, '1');
    assert.equal(partners[0].InternalID, supplier);
    assert.equal(partners[0].OrganisationName, 'Impianti Node & Figli');
    assert.equal(partners[0].Role, 'FLCU01 FLVN01');
  });

  it('reports the stock of a material and refuses one that does not exist', async () => {
    const made = await apiCall('/api/tx/MM01', {
      id: 'SOAP-M1',
      desc: 'Valvola & raccordo',
      mtype: 'HAWA',
      uom: 'ST',
      price: 10,
    });
    assert.equal(made.json.type, 'S', made.json.message);
    const client = await clientFor('materialstockquery', 'WAREHOUSE');
    const [stock] = await client.MaterialStockByMaterialQuery_SyncAsync({ Material: 'SOAP-M1' });
    assert.equal(stock.MaterialDescription, 'Valvola & raccordo');
    assert.equal(stock.StockItem, undefined);
    assert.equal(stock.ConfirmedSalesOrderQuantity, '0');
    assert.equal(stock.AvailableToPromiseQuantity, '0');

    await assert.rejects(client.MaterialStockByMaterialQuery_SyncAsync({ Material: 'NO-SUCH' }), (err) => {
      assert.equal(err.response.status, 500);
      assert.equal(err.root.Envelope.Body.Fault.faultcode, 'soap-env:Client');
      assert.equal(err.root.Envelope.Body.Fault.faultstring.$value ?? err.root.Envelope.Body.Fault.faultstring,
        'Materiale NO-SUCH non esiste');
      return true;
    });
  });

  it('refuses a posting from a user without the role', async () => {
    const client = await clientFor('supplierinvoicecreate', 'WAREHOUSE');
    await assert.rejects(client.SupplierInvoiceCreateRequest_InAsync({ SupplierInvoice: {} }), (err) => {
      assert.equal(err.response.status, 500);
      const fault = err.root.Envelope.Body.Fault;
      assert.equal(fault.faultstring.$value ?? fault.faultstring,
        'User WAREHOUSE not authorized for SupplierInvoiceCreateRequest_In');
      return true;
    });
  });
});

// Characters that XML cannot carry: refused where a text comes in, and written as U+FFFD where a
// client file from before holds one, so that every reply stays XML that any reader accepts.
describe('texts that XML cannot carry', () => {
  const notXml = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/u;
  const xml = new XMLParser({ ignoreAttributes: false, removeNSPrefix: true });

  // The partner query of a client as node-soap reads it, and its raw text.
  async function allPartners(client) {
    const query = await clientFor('businesspartnerquery', 'STUDENT');
    query.setEndpoint(`${started.server.base}/sap/bc/srt/scs_ext/sap/businesspartnerquery?sap-client=${client}`);
    const [found, raw] = await query.BusinessPartnerByIDQuery_SyncAsync({
      BusinessPartnerSelectionByID: { BusinessPartnerID: '', BusinessPartnerName: '' },
    });
    return { partners: asList(found.BusinessPartner), raw };
  }

  it('refuses such a text through OData and the JSON API and saves nothing', async () => {
    const root = `${started.server.base}/sap/opu/odata/sap/API_BUSINESS_PARTNER/`;
    const auth = { authorization: basicAuth('API_USER') };
    const fetched = await fetch(root, { method: 'HEAD', headers: { ...auth, 'x-csrf-token': 'Fetch' } });
    const cookie = fetched.headers.getSetCookie().map((line) => line.split(';')[0]).join('; ');
    const created = await fetch(`${root}A_BusinessPartner?sap-language=en`, {
      method: 'POST',
      headers: {
        ...auth,
        cookie,
        'x-csrf-token': fetched.headers.get('x-csrf-token'),
        'content-type': 'application/json',
        accept: 'application/json',
      },
      body: JSON.stringify({ BusinessPartnerFullName: 'Repro\u0001 S.r.l.' }),
    });
    assert.equal(created.status, 400);
    assert.equal((await created.json()).error.message.value,
      'Invalid value for BusinessPartnerFullName: "Repro\\u0001 S.r.l."');

    const tx = await apiCall('/api/tx/BP', { name: 'Repro\uFFFF S.r.l.', cust: true });
    assert.equal(tx.json.type, 'E');
    assert.equal(tx.json.message, 'Valore non valido per name: "Repro\uFFFF S.r.l."');

    const { partners, raw } = await allPartners('100');
    assert.doesNotMatch(raw, notXml);
    assert.equal(XMLValidator.validate(raw), true);
    assert.ok(partners.length > 0);
    assert.ok(!partners.some((p) => String(p.OrganisationName).startsWith('Repro')));
  });

  it('writes such a text from a client file written before as U+FFFD', async () => {
    // A copy of client 100 whose first partners were named before such texts were refused.
    const file = JSON.parse(fs.readFileSync(path.join(started.server.dataDir, 'client-100.json'), 'utf8'));
    const odd = ['Repro\u0001 S.r.l.', 'Nul\u0000 \u0008\u001F', 'Fine\uFFFE\uFFFF'];
    odd.forEach((name, i) => {
      file.bps[i].name = name;
    });
    fs.writeFileSync(path.join(started.server.dataDir, 'client-201.json'), JSON.stringify(file));

    const { partners, raw } = await allPartners('201');
    assert.doesNotMatch(raw, notXml);
    assert.equal(XMLValidator.validate(raw), true);
    const want = ['Repro\uFFFD S.r.l.', 'Nul\uFFFD \uFFFD\uFFFD', 'Fine\uFFFD\uFFFD'];
    assert.deepEqual(partners.slice(0, 3).map((p) => p.OrganisationName), want);
    // A general-purpose parser reads the same names from the raw reply.
    const envelope = xml.parse(raw).Envelope;
    const read = asList(envelope.Body.BusinessPartnerByIDResponse.BusinessPartner);
    assert.deepEqual(read.slice(0, 3).map((p) => p.OrganisationName), want);
  });

  it('answers a request line too long for a SOAP path with a fault in both languages', async () => {
    const client = await clientFor('materialstockquery', 'WAREHOUSE');
    client.setEndpoint(`${started.server.base}/sap/bc/srt/scs_ext/sap/materialstockquery?x=${'a'.repeat(70000)}`);
    await assert.rejects(client.MaterialStockByMaterialQuery_SyncAsync({ Material: 'X' }), (err) => {
      assert.equal(err.response.status, 414);
      const fault = err.root.Envelope.Body.Fault;
      assert.equal(fault.faultcode, 'soap-env:Client');
      assert.equal(fault.faultstring.$value ?? fault.faultstring,
        'Riga di richiesta oltre 65536 byte / Request line longer than 65536 bytes');
      return true;
    });
  });
});
