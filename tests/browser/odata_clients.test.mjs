// The OData services as outside clients meet them, against the real program: every metadata
// document, in both versions, read by a general-purpose XML parser and checked against the
// entity-set table that the service directory publishes; and the write road of a client library,
// token fetch, kept cookies and the token on every write, driven with Node's own fetch.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { XMLParser, XMLValidator } from 'fast-xml-parser';
import { basicAuth, startForFile } from './harness.mjs';

const AUTH = basicAuth('API_USER');
const REPEATED = new Set([
  'EntityType', 'Property', 'PropertyRef', 'NavigationProperty', 'EntitySet', 'Association',
  'AssociationSet', 'End', 'NavigationPropertyBinding', 'FunctionImport', 'Parameter',
]);
const parser = new XMLParser({
  ignoreAttributes: false,
  attributeNamePrefix: '',
  isArray: (name, path, leaf, isAttribute) => !isAttribute && REPEATED.has(name),
});

let services;
const started = startForFile({
  browser: false,
  setUp: async ({ server }) => {
    const reply = await fetch(`${server.base}/api/services`);
    assert.equal(reply.status, 200);
    services = (await reply.json()).odata;
    assert.equal(services.length, 13);
  },
});

// The schema of a service's metadata document, whose EDMX version and version header must be
// those of the address.
async function schemaAt(url, version) {
  const reply = await fetch(`${url}/$metadata`, { headers: { authorization: AUTH } });
  assert.equal(reply.status, 200, url);
  assert.match(reply.headers.get('content-type'), /^application\/xml/);
  assert.equal(reply.headers.get('dataserviceversion'), version);
  const text = await reply.text();
  assert.equal(XMLValidator.validate(text), true, url);
  const edmx = parser.parse(text)['edmx:Edmx'];
  assert.equal(edmx.Version, version === '2.0' ? '1.0' : '4.0');
  return edmx['edmx:DataServices'].Schema;
}

// What both versions declare alike for one set: its key, its properties with their types, its
// navigations.
function checkType(type, set, dateType, qualified) {
  assert.ok(type, `${set.name} has an entity type`);
  assert.deepEqual(type.Key.PropertyRef.map((r) => r.Name), set.keys, set.name);
  assert.deepEqual(
    type.Property.map((p) => [p.Name, p.Type]),
    set.props.map(([name, t]) => [name, t === 'Edm.DateTime' ? dateType : t]),
    set.name,
  );
  for (const p of type.Property) {
    assert.equal(p.Nullable, set.keys.includes(p.Name) ? 'false' : 'true', `${set.name}.${p.Name}`);
  }
  assert.deepEqual((type.NavigationProperty ?? []).map((n) => n.Name), set.navs, set.name);
  for (const nav of type.NavigationProperty ?? []) qualified(nav);
}

test('every V2 metadata document declares the sets of its service as the table has them', async () => {
  for (const svc of services) {
    const schema = await schemaAt(svc.v2, '2.0');
    assert.equal(schema.Namespace, svc.service);
    const container = schema.EntityContainer;
    assert.equal(container.Name, `${svc.service}_Entities`);
    assert.deepEqual(container.EntitySet.map((s) => s.Name), svc.sets.map((s) => s.name));
    const associations = new Map((schema.Association ?? []).map((a) => [a.Name, a]));
    for (const set of svc.sets) {
      const type = schema.EntityType.find((t) => t.Name === `${set.name}Type`);
      checkType(type, set, 'Edm.DateTime', (nav) => {
        const [ns, name] = [nav.Relationship.slice(0, svc.service.length), nav.Relationship.slice(svc.service.length + 1)];
        assert.equal(ns, svc.service);
        const assoc = associations.get(name);
        assert.ok(assoc, nav.Relationship);
        assert.deepEqual(assoc.End.map((e) => e.Multiplicity), ['1', '*']);
        assert.equal(assoc.End[0].Type, `${svc.service}.${type.Name}`);
      });
      for (const p of type.Property) {
        if (p.Type === 'Edm.Decimal') assert.deepEqual([p.Precision, p.Scale], ['23', '3']);
        if (p.Type === 'Edm.String') assert.equal(p.MaxLength, '80');
      }
      const entry = container.EntitySet.find((s) => s.Name === set.name);
      assert.equal(entry.EntityType, `${svc.service}.${set.name}Type`);
      assert.equal(entry['sap:creatable'], set.write ? 'true' : 'false', set.name);
      assert.equal(entry['sap:updatable'], set.name === 'A_BusinessPartner' ? 'true' : 'false');
    }
    const functions = (container.FunctionImport ?? []).map((f) => f.Name);
    assert.deepEqual(functions, svc.service === 'API_OUTBOUND_DELIVERY_SRV' ? ['PostGoodsIssue'] : []);
  }
});

test('every V4 metadata document declares the sets of its service as the table has them', async () => {
  for (const svc of services) {
    const schema = await schemaAt(svc.v4, '4.0');
    const ns = `com.sap.gateway.srvd_a2x.${svc.service.toLowerCase()}.v0001`;
    assert.equal(schema.Namespace, ns);
    const container = schema.EntityContainer;
    assert.equal(container.Name, 'Container');
    assert.deepEqual(container.EntitySet.map((s) => s.Name), svc.sets.map((s) => s.name));
    for (const set of svc.sets) {
      const type = schema.EntityType.find((t) => t.Name === `${set.name}Type`);
      const entry = container.EntitySet.find((s) => s.Name === set.name);
      const bindings = new Map((entry.NavigationPropertyBinding ?? []).map((b) => [b.Path, b.Target]));
      checkType(type, set, 'Edm.Date', (nav) => {
        const target = bindings.get(nav.Name);
        assert.ok(svc.sets.some((s) => s.name === target), `${nav.Name} is bound to a set`);
        assert.equal(nav.Type, `Collection(${ns}.${target}Type)`);
      });
      // A decimal without a Scale is one of scale 0 to a validating client: no cents.
      for (const p of type.Property) {
        if (p.Type === 'Edm.Decimal') assert.equal(p.Scale, 'variable', `${set.name}.${p.Name}`);
        assert.equal(p.MaxLength, undefined);
      }
      assert.equal(entry.EntityType, `${ns}.${set.name}Type`);
    }
    assert.equal(container.FunctionImport, undefined);
  }
});

// What a client library keeps between its calls: the cookies the server set, sent back on each
// later request.
function session() {
  const cookies = new Map();
  return async (url, { method = 'GET', headers = {}, body } = {}) => {
    const all = { authorization: AUTH, ...headers };
    if (cookies.size) all.cookie = [...cookies].map(([k, v]) => `${k}=${v}`).join('; ');
    const reply = await fetch(url, { method, headers: all, body });
    for (const line of reply.headers.getSetCookie()) {
      const [pair] = line.split(';');
      const eq = pair.indexOf('=');
      cookies.set(pair.slice(0, eq).trim(), pair.slice(eq + 1).trim());
    }
    return reply;
  };
}

test('a partner is created, changed and read back behind the token, as a client library does it', async () => {
  const root = `${services[0].v2}/`;
  const call = session();
  const json = { 'content-type': 'application/json', accept: 'application/json' };
  const payload = JSON.stringify({
    BusinessPartnerFullName: 'Officine Nodo Srl',
    IsCustomer: true,
    CityName: 'Torino',
    CreditLimitAmount: '2500.50',
  });

  const refused = await call(`${root}A_BusinessPartner`, { method: 'POST', headers: json, body: payload });
  assert.equal(refused.status, 403);
  assert.equal(refused.headers.get('x-csrf-token'), 'Required');

  // Libraries fetch with HEAD on the service root, some with its trailing "/", some without.
  const fetched = await call(root, { method: 'HEAD', headers: { 'x-csrf-token': 'Fetch' } });
  assert.equal(fetched.status, 200);
  const token = fetched.headers.get('x-csrf-token');
  assert.match(token, /^[0-9a-f]{16}$/);
  const withToken = { ...json, 'x-csrf-token': token };

  const created = await call(`${root}A_BusinessPartner`, { method: 'POST', headers: withToken, body: payload });
  assert.equal(created.status, 201, await created.clone().text());
  const entity = (await created.json()).d;
  const id = entity.BusinessPartner;
  assert.equal(entity.BusinessPartnerFullName, 'Officine Nodo Srl');
  assert.equal(entity.CreditLimitAmount, '2500.5');
  assert.equal(entity.__metadata.uri, `${root}A_BusinessPartner('${id}')`);
  const message = JSON.parse(created.headers.get('sap-message'));
  assert.equal(message.code, 'BP');
  assert.equal(message.severity, 'success');

  const uri = entity.__metadata.uri;
  const patched = await call(uri, { method: 'PATCH', headers: withToken, body: JSON.stringify({ CityName: 'Genova' }) });
  assert.equal(patched.status, 204);
  assert.equal(await patched.text(), '');
  const merged = await call(uri, { method: 'MERGE', headers: withToken, body: JSON.stringify({ CreditLimitAmount: '3000' }) });
  assert.equal(merged.status, 204);

  const read = await call(uri, { headers: json });
  assert.equal(read.status, 200);
  const now = (await read.json()).d;
  assert.deepEqual([now.CityName, now.CreditLimitAmount, now.IsCustomer], ['Genova', '3000', true]);

  // The same partner in the V4 service, in the JSON API's table browser and in the client file.
  const v4 = await call(`${services[0].v4}/A_BusinessPartner('${id}')`);
  assert.equal((await v4.json()).CreditLimitAmount, 3000);
  const table = await call(`${started.server.base}/api/table/BUT000?top=100000`);
  assert.ok(JSON.stringify(await table.json()).includes('Officine Nodo Srl'));
  // The client file holds the change once the program has folded its change log into it, soon
  // after the last change; a busy machine may take a while.
  const stored = () => {
    try {
      const file = JSON.parse(fs.readFileSync(path.join(started.server.dataDir, 'client-100.json'), 'utf8'));
      const bp = file.bps.find((b) => b.id === id);
      return [bp?.city, bp?.credit_limit];
    } catch {
      return null; // not there, or being replaced this moment
    }
  };
  for (const until = Date.now() + 60000; Date.now() < until; ) {
    if (JSON.stringify(stored()) === JSON.stringify(['Genova', 3000])) break;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.deepEqual(stored(), ['Genova', 3000]);
});
