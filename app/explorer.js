'use strict';
// The API explorer (route "api"): the OData entity sets and SOAP services that "/api/services"
// lists, a try-it panel for each that sends real requests with Basic credentials of its own (the
// API user by default, not the logged-on one), the equivalent code snippets, and the export of the
// whole catalog as a request collection in the Postman Collection Format v2.1.0.
//
// Requests go straight to the services with fetch, not through api() of the core: they carry the
// panel's credentials, and the reply is shown as it came, status, headers and body, so that a
// failed call teaches as much as a good one. Every address is built on the page's own origin: the
// server writes its service addresses on "http://localhost:" and its port, and a page opened
// under another name (127.0.0.1) could not send its credentials there across origins.
//
// Changing OData requests need the client's CSRF token: before each one the explorer fetches it
// from the service root itself (unless the student unticks the box to see the refusal), and the
// collection does the same with a first request whose test script keeps the token.
//
// Calls the shared core (core.js), download of the result tables (tables.js), setHelp of the help
// panel, and the samples of the content (POST_SAMPLES, FILTER_SAMPLES).

// The reply of "/api/services", loaded once per page load.
let CAT = null;

// The credentials of the try-it panels, kept while the student moves from one panel to another.
const API_CRED = { user: 'API_USER', pwd: DEMO_PWD };

// The sample envelopes are dated on this day; the panels and the collection post on today instead,
// as a period long past may be closed.
const SOAP_SAMPLE_DAY = /2026-12-11/g;
// The samples are written for company 1010 of the demo client; a client of another first company
// posts them on that company instead, on its plant and on its cost centers, which are named by the
// company code and a suffix.
const SAMPLE_COMPANY = '1010';
const BODY_SHOWN_MAX = 60000;
const POSTMAN_SCHEMA = 'https://schema.getpostman.com/json/collection/v2.1.0/collection.json';

async function pageApi(main, selection) {
  if (!CAT) {
    const r = await api('/api/services');
    if (!r || r.error || !Array.isArray(r.odata) || !Array.isArray(r.soap)) {
      main.innerHTML = html`<div class="msg E">⛔ ${(r && r.error) || L('Catalogo non disponibile', 'Catalog not available')}</div>`;
      return;
    }
    CAT = r;
  }
  const odata = CAT.odata.map(
    (svc) =>
      html`<div class="svc">${svc.service}</div>${listOr(svc.sets, []).map((set) =>
        apiLink('o:' + svc.service + ':' + set.name, set.name),
      )}`,
  );
  const soap = CAT.soap.map((s) => apiLink('s:' + s.name, s.name));
  main.innerHTML = html`<div class="page" data-help="api_title"><h1>🔌 ${U('api_explorer')}</h1>
  <p class="muted">${U('api_intro')}</p></div>
<div class="api">
  <nav class="page catalog" data-help="api_nav" aria-label="${L('Servizi', 'Services')}">
    <h2 class="part">OData V2 / V4 (REST)</h2>${odata}
    <h2 class="part">SOAP</h2>${soap}
    <h2 class="part">${U('tools')}</h2>
    <a id="api-postman" href="#/api">⬇ Postman collection</a>
    <a href="#/learn/integration">📖 ${U('integration_guide')}</a>
  </nav>
  <section id="api-panel"></section>
</div>`;
  setHelp('api', { selection });
  const base = location.origin;
  const links = $$('[data-sel]', main);
  const pick = (link) => {
    for (const a of links) a.classList.toggle('on', a === link);
    showApi(link.dataset.sel, base);
  };
  // A click shows the panel at once; the address follows without a new visit of the route, so
  // that a reload or a bookmark comes back to the same panel.
  for (const a of links) {
    a.addEventListener('click', (e) => {
      e.preventDefault();
      history.replaceState(null, '', a.getAttribute('href'));
      pick(a);
    });
  }
  $('#api-postman', main).addEventListener('click', (e) => {
    e.preventDefault();
    download('Zelbo.postman_collection.json', postmanText(base), 'application/json');
  });
  const wanted = selection ? links.find((a) => a.dataset.sel === selection) : links[0];
  if (wanted) pick(wanted);
}

function apiLink(selection, label) {
  return html`<a data-sel="${selection}" href="#/api/${encodeURI(selection)}">${label}</a>`;
}

// The entity set or SOAP service that a selection names, or null.
function apiFind(selection) {
  const s = String(selection || '');
  if (s.startsWith('s:')) {
    const row = CAT.soap.find((x) => x.name === s.slice(2));
    return row ? { soap: row } : null;
  }
  const [kind, service, name] = s.split(':');
  const svc = kind === 'o' ? CAT.odata.find((x) => x.service === service) : null;
  const set = svc && listOr(svc.sets, []).find((x) => x.name === name);
  return set ? { service, set } : null;
}

function showApi(selection, base) {
  const panel = $('#api-panel');
  const found = apiFind(selection);
  if (!panel || !found) return;
  if (found.soap) showSoap(panel, found.soap, base);
  else showOData(panel, found.service, found.set, base);
}

// The user and password fields that every try-it block starts with.
function apiCredFields() {
  return html`<label class="field">${U('user')}<input id="api-user" spellcheck="false" value="${API_CRED.user}"></label>
    <label class="field">${U('password')}<input id="api-pwd" type="password" value="${API_CRED.pwd}"></label>`;
}

function bindCredFields(panel, onChange) {
  for (const [id, key] of [['#api-user', 'user'], ['#api-pwd', 'pwd']]) {
    $(id, panel).addEventListener('input', (e) => {
      API_CRED[key] = e.target.value;
      if (onChange) onChange();
    });
  }
}

// ---- OData --------------------------------------------------------------------------------

function showOData(panel, service, set, base) {
  const props = listOr(set.props, []);
  const navs = listOr(set.navs, []);
  const keys = listOr(set.keys, []);
  const methods = ['GET'];
  if (set.write) methods.push('POST');
  if (set.name === 'A_BusinessPartner') methods.push('PATCH');
  const sample = postSample(set.name);
  const keyHint = keys.length === 1 ? "'…'" : keys.map((k) => k + "='…'").join(',');
  panel.innerHTML = html`<div class="page">
  <div class="row"><h2>${set.name}</h2><span class="chip">${service}</span></div>
  <p>${tr(set.desc)}</p>
  <div class="row"><span class="chip">🔑 ${keys.join(', ')}</span>
    ${navs.length > 0 && html`<span class="chip">🧭 ${navs.join(', ')}</span>`}
    <span class="chip">${set.write ? '✍ POST → ' + set.write : '👁 read-only'}</span></div>
  <details><summary>${U('properties')} (${props.length})</summary>
    <table class="grid">${props.map((p) => html`<tr><td class="mono">${p[0]}</td><td class="muted">${p[1]}</td></tr>`)}</table></details>
</div>
<div class="page" data-help="api_try"><h3>${L('Prova', 'Try it')}</h3>
  <div class="form">
    <label class="field">${L('Metodo', 'Method')}<select id="api-method">${methods.map((m) => html`<option>${m}</option>`)}</select></label>
    <label class="field">${L('Versione', 'Version')}<select id="api-ver"><option value="v2">OData V2</option><option value="v4">OData V4</option></select></label>
    <label class="field">${L('Chiave', 'Key')}<input id="api-key" spellcheck="false" placeholder="${keyHint}"></label>
    <label class="field">$filter<input id="api-filter" spellcheck="false" placeholder="${own(FILTER_SAMPLES, set.name) || ''}"></label>
    <label class="field">$select<input id="api-select" spellcheck="false" placeholder="${props.slice(0, 3).map((p) => p[0]).join(',')}"></label>
    <label class="field">$top<input id="api-top" spellcheck="false" value="5"></label>
    ${navs.length > 0 && html`<label class="field">$expand<input id="api-expand" spellcheck="false" placeholder="${navs[0]}"></label>`}
    ${apiCredFields()}
  </div>
  <label class="field">URL<input id="api-url" class="mono" spellcheck="false"></label>
  <label class="field hidden" id="api-bodybox">${L('Corpo (JSON)', 'Body (JSON)')}<textarea id="api-body" class="mono" rows="12" spellcheck="false">${sample ? JSON.stringify(sample, null, 2) : ''}</textarea></label>
  <div class="actions">
    <button type="button" class="btn pri" id="api-send">▶ ${U('send')}</button>
    <button type="button" class="btn" id="api-meta">$metadata</button>
    <button type="button" class="btn" id="api-count">$count</button>
    <label class="row"><input type="checkbox" id="api-csrf" checked> ${U('auto_csrf')}</label>
  </div>
  <div id="api-out"></div>
  <details><summary>${U('code_snippets')}</summary>
    <pre class="code" data-snip="curl"></pre><pre class="code" data-snip="fetch"></pre><pre class="code" data-snip="python"></pre></details>
</div>`;

  const val = (id) => {
    const el = $(id, panel);
    return el ? el.value.trim() : '';
  };
  const method = () => $('#api-method', panel).value;
  const snippets = () => apiSnippets(method(), $('#api-url', panel).value, val('#api-body'));
  const rebuild = () => {
    $('#api-url', panel).value = odataUrl(base, service, set.name, {
      method: method(),
      v4: $('#api-ver', panel).value === 'v4',
      key: val('#api-key'),
      filter: val('#api-filter'),
      select: val('#api-select'),
      top: val('#api-top'),
      expand: val('#api-expand'),
    });
    $('#api-bodybox', panel).classList.toggle('hidden', method() === 'GET');
    snippets();
  };
  for (const id of ['#api-method', '#api-ver']) $(id, panel).addEventListener('change', rebuild);
  for (const id of ['#api-key', '#api-filter', '#api-select', '#api-top', '#api-expand']) {
    const el = $(id, panel);
    if (el) el.addEventListener('input', rebuild);
  }
  $('#api-url', panel).addEventListener('input', snippets);
  $('#api-body', panel).addEventListener('input', snippets);
  bindCredFields(panel, snippets);
  rebuild();
  if (set.name === 'A_OutbDeliveryHeader') fillDeliverableOrder(panel, base, sample, snippets);

  const v2Set = base + '/sap/opu/odata/sap/' + service + '/' + set.name;
  $('#api-send', panel).addEventListener('click', () => {
    const m = method();
    send(m, $('#api-url', panel).value.trim(), m === 'GET' ? null : $('#api-body', panel).value);
  });
  $('#api-meta', panel).addEventListener('click', () =>
    send('GET', base + '/sap/opu/odata/sap/' + service + '/$metadata'),
  );
  $('#api-count', panel).addEventListener('click', () => {
    const f = val('#api-filter');
    send('GET', v2Set + '/$count' + (f ? '?$filter=' + encodeURIComponent(f) : ''));
  });
}

// The request URL of the try-it fields. The query options come in a fixed order, each only where
// it applies: $top and the count to a read of a collection, $format=json to a V2 read; a typed
// key names one entity, to which no collection option applies.
function odataUrl(base, service, set, o) {
  const lower = service.toLowerCase();
  const root = o.v4
    ? base + '/sap/opu/odata4/sap/' + lower + '/srvd_a2x/sap/' + lower + '/0001/'
    : base + '/sap/opu/odata/sap/' + service + '/';
  const get = o.method === 'GET';
  const many = !o.key;
  const q = [];
  if (o.filter && many) q.push('$filter=' + encodeURIComponent(o.filter));
  if (o.select) q.push('$select=' + o.select);
  if (o.top && get && many) q.push('$top=' + o.top);
  if (o.expand) q.push('$expand=' + o.expand);
  if (get && many) q.push(o.v4 ? '$count=true' : '$inlinecount=allpages');
  if (get && !o.v4) q.push('$format=json');
  return root + set + (o.key ? '(' + o.key + ')' : '') + (q.length ? '?' + q.join('&') : '');
}

// The service root of an OData URL (V4 with its fixed middle part), or the whole URL when it names
// no service.
function odataRoot(url) {
  const m = /^.*?\/sap\/opu\/odata4?\/sap\/[^/?#]+(?:\/srvd_a2x\/sap\/[^/?#]+\/0001)?/.exec(url);
  return m ? m[0] : url;
}

// The client a URL names with its own "sap-client", or null.
function urlClient(url) {
  const m = /[?&]sap-client=([^&#]*)/.exec(url);
  return m ? m[1] : null;
}

// The URL as it is sent: with the current client, unless it names one itself.
function withClient(url) {
  if (urlClient(url) !== null) return url;
  return url + (url.includes('?') ? '&' : '?') + 'sap-client=' + encodeURIComponent(S.client);
}

// ---- SOAP ---------------------------------------------------------------------------------

// A server address moved onto the page's own origin: the same path on the same program.
function onBase(url, base) {
  try {
    const u = new URL(url);
    return base + u.pathname + u.search;
  } catch {
    return url;
  }
}

function showSoap(panel, row, base) {
  const endpoint = onBase(row.url, base);
  const wsdl = onBase(row.wsdl, base);
  panel.innerHTML = html`<div class="page">
  <div class="row"><h2>${row.name}</h2><span class="chip">SOAP 1.1</span></div>
  <p>${tr(row.desc)}</p>
  <p>Endpoint: <span class="mono">${endpoint}</span></p>
  <p>WSDL: <a class="mono" href="${wsdl}" target="_blank" rel="noopener">${wsdl}</a></p>
  <p>SOAPAction: <span class="mono">${row.soapAction}</span></p>
</div>
<div class="page" data-help="api_try"><h3>${L('Prova', 'Try it')}</h3>
  <div class="form">${apiCredFields()}</div>
  <label class="field">${L('Envelope SOAP', 'SOAP envelope')}<textarea id="api-body" class="mono" rows="18" spellcheck="false">${soapSample(row, today())}</textarea></label>
  <div class="actions">
    <button type="button" class="btn pri" id="api-send">▶ ${U('send')}</button>
    <button type="button" class="btn" id="api-wsdl">WSDL</button>
  </div>
  <div id="api-out"></div>
</div>`;
  bindCredFields(panel);
  $('#api-send', panel).addEventListener('click', () =>
    send('POST', endpoint, $('#api-body', panel).value, {
      'content-type': 'text/xml; charset=utf-8',
      soapaction: row.soapAction,
    }),
  );
  $('#api-wsdl', panel).addEventListener('click', () => send('GET', wsdl));
}

// ---- sending ------------------------------------------------------------------------------

const SHOWN_HEADERS = /csrf|sap-message|content-type|dataservice/i;

// One request with the panel's credentials, shown in the output area: method, status, time, the
// token handshake when there was one, the headers that matter here and the body, made readable.
async function send(method, url, body, extra = {}) {
  const out = $('#api-out');
  if (!out) return;
  out.innerHTML = html`<span class="spinner"></span>`;
  const soap = Object.keys(extra).some((k) => k.toLowerCase() === 'soapaction');
  const headers = {
    authorization: 'Basic ' + b64(API_CRED.user + ':' + API_CRED.pwd),
    'sap-client': S.client,
    'x-zb-lang': S.lang,
    accept: 'application/json',
    ...extra,
  };
  const target = withClient(url);
  const csrfBox = $('#api-csrf');
  let log = '';
  try {
    if (method !== 'GET' && !soap && csrfBox && csrfBox.checked) {
      const client = urlClient(target);
      const r = await fetch(odataRoot(url) + '/?sap-client=' + client, {
        headers: { ...headers, 'x-csrf-token': 'Fetch' },
        credentials: 'omit',
      });
      const token = r.headers.get('x-csrf-token') || '';
      headers['x-csrf-token'] = token;
      log = 'GET …/ (x-csrf-token: Fetch) → ' + r.status + ' · token ' + token;
    }
    const withBody = method !== 'GET' && body != null && body !== '';
    if (withBody && !soap) headers['content-type'] = 'application/json';
    const t0 = performance.now();
    const r = await fetch(target, {
      method,
      headers,
      body: withBody ? body : undefined,
      credentials: 'omit',
    });
    const text = await r.text();
    const ms = Math.round(performance.now() - t0);
    const shown = [];
    for (const [name, value] of r.headers) if (SHOWN_HEADERS.test(name)) shown.push(name + ': ' + value);
    const ok = r.status >= 200 && r.status < 300;
    out.innerHTML = html`<p class="row"><span class="method ${method}">${method}</span>
      <b id="api-status" style="color:var(${ok ? '--ok' : '--err'})">${r.status}</b> · ${ms} ms</p>
      ${log && html`<p class="mono" id="api-csrf-log">${log}</p>`}
      ${shown.length > 0 && html`<pre class="code" id="api-headers">${shown.join('\n')}</pre>`}
      <pre class="code" id="api-resp">${text ? readable(text).slice(0, BODY_SHOWN_MAX) : html`<span class="muted">${L('(nessun contenuto)', '(no content)')}</span>`}</pre>`;
  } catch {
    // The program is unreachable: say so where the reply would be, the page stays usable.
    out.innerHTML = html`<div class="msg E">⛔ ${unreachableError().message}</div>
      ${log && html`<p class="mono">${log}</p>`}`;
  }
}

// A reply body for reading: JSON indented, XML one element a line, anything else as it came.
function readable(text) {
  try {
    return JSON.stringify(JSON.parse(text), null, 2);
  } catch {
    return text.startsWith('<') ? text.replace(/></g, '>\n<') : text;
  }
}

// ---- code snippets ------------------------------------------------------------------------

// A text as one word of the shell: in single quotes, each inner quote closed and escaped.
function shq(text) {
  return "'" + String(text).replace(/'/g, "'\\''") + "'";
}

// The snippets of the current request, as the explorer would send it (with the same client), for
// curl, the browser's fetch and Python. The curl commands run as printed: for a change the first
// one keeps the token in a shell variable and the body is written to body.json beside it.
function apiSnippets(method, url, body) {
  const target = withClient(url.trim());
  const user = API_CRED.user + ':' + API_CRED.pwd;
  const basic = 'Basic ' + b64(user);
  // The token is fetched on the V2 root of the same service, which serves V4 paths too.
  const service = (/\/sap\/opu\/odata4?\/sap\/([^/?#;]+)/.exec(target) || [])[1] || '';
  const tokenUrl =
    location.origin + '/sap/opu/odata/sap/' + service.toUpperCase() + '/?sap-client=' + urlClient(target);
  const payload = body || '{}';
  let curl, js, py;
  if (method === 'GET') {
    curl = `curl -i -u ${shq(user)} ${shq(target)}`;
    js = `// JavaScript (fetch)
const auth = { Authorization: ${JSON.stringify(basic)} };
fetch(${JSON.stringify(target)}, { headers: { ...auth, Accept: 'application/json' } })
  .then((r) => r.json())
  .then((data) => console.log(data));`;
    py = `# Python (requests)
import requests
s = requests.Session()
s.auth = (${JSON.stringify(API_CRED.user)}, ${JSON.stringify(API_CRED.pwd)})
r = s.get(${JSON.stringify(target)}, headers={'Accept': 'application/json'})
print(r.status_code, r.json())`;
  } else {
    curl = `# 1) token CSRF
TOKEN=$(curl -s -I -u ${shq(user)} -c c.txt -H 'x-csrf-token: Fetch' ${shq(tokenUrl)} | tr -d '\\r' | awk 'tolower($1) == "x-csrf-token:" { print $2 }')
# 2) ${method}
cat > body.json <<'JSON'
${payload}
JSON
curl -i -u ${shq(user)} -b c.txt -X ${method} -H "x-csrf-token: $TOKEN" -H 'Content-Type: application/json' -d @body.json ${shq(target)}`;
    js = `// JavaScript (fetch)
const auth = { Authorization: ${JSON.stringify(basic)} };
const payload = ${payload};
const t = await fetch(${JSON.stringify(tokenUrl)}, { headers: { ...auth, 'x-csrf-token': 'Fetch' } });
const r = await fetch(${JSON.stringify(target)}, {
  method: ${JSON.stringify(method)},
  headers: { ...auth, 'x-csrf-token': t.headers.get('x-csrf-token'), 'Content-Type': 'application/json' },
  body: JSON.stringify(payload),
});
console.log(r.status, await r.text());`;
    py = `# Python (requests)
import json
import requests
s = requests.Session()
s.auth = (${JSON.stringify(API_CRED.user)}, ${JSON.stringify(API_CRED.pwd)})
token = s.get(${JSON.stringify(tokenUrl)}, headers={'x-csrf-token': 'Fetch'}).headers.get('x-csrf-token', '')
payload = json.loads(r"""${payload}""")
r = s.request(${JSON.stringify(method)}, ${JSON.stringify(target)}, json=payload, headers={'x-csrf-token': token})
print(r.status_code, r.text)`;
  }
  for (const [kind, text] of [['curl', curl], ['fetch', js], ['python', py]]) {
    const pre = $(`pre[data-snip="${kind}"]`);
    if (pre) pre.textContent = text;
  }
}

// ---- samples ------------------------------------------------------------------------------

// The client's first company, which the samples post on, or null before a logon.
function sampleCompany() {
  const first = listOr(S.companies, [])[0];
  return first && first.code ? { code: String(first.code), plant: String(first.plant || first.code) } : null;
}

// A value of a sample field moved from the sample's company onto the client's.
function onCompany(field, value, company) {
  if (!company || typeof value !== 'string' || !value.startsWith(SAMPLE_COMPANY)) return value;
  if (field === 'Plant' && value === SAMPLE_COMPANY) return company.plant;
  if (field === 'CompanyCode' && value === SAMPLE_COMPANY) return company.code;
  if (field === 'CostCenter') return company.code + value.slice(SAMPLE_COMPANY.length);
  return value;
}

// The create body of an entity set for this client, or undefined when the set has no sample. The
// content's delivery names an order of the demo client, which it has long delivered: on this
// client the body names no order until one this client can still deliver is found.
function postSample(name) {
  const sample = own(POST_SAMPLES, name);
  if (!sample) return sample;
  const company = sampleCompany();
  const body = JSON.parse(JSON.stringify(sample), (field, value) => onCompany(field, value, company));
  if (name === 'A_OutbDeliveryHeader') body.ReferenceSDDocument = '';
  return body;
}

// A SOAP service's sample envelope for this client, dated on `day`.
function soapSample(row, day) {
  const company = sampleCompany();
  return String(row.sample || '')
    .replace(SOAP_SAMPLE_DAY, day)
    .replace(
      /<(CompanyCode|Plant|CostCenter)>([^<]*)<\/\1>/g,
      (whole, field, value) => {
        // The sample's own text is XML already; a value of the client's goes in escaped.
        const moved = onCompany(field, value, company);
        return moved === value ? whole : `<${field}>${esc(moved)}</${field}>`;
      },
    );
}

// The sample delivery names an order that the demo client has long delivered. The body names the
// newest order of this client that is neither delivered nor credit-blocked instead (the one the
// student has just created in the sales order panel, as the collection delivers the order its own
// run has just created), and no order when there is none. A body the student has begun to edit is
// left alone, and so is the sample when the orders cannot be read.
async function fillDeliverableOrder(panel, base, sample, changed) {
  const box = $('#api-body', panel);
  const before = box.value;
  const filter = "OverallSDProcessStatus eq 'A' and TotalCreditCheckStatus eq 'A'";
  const url = withClient(
    base +
      '/sap/opu/odata/sap/API_SALES_ORDER_SRV/A_SalesOrder?$select=SalesOrder&$format=json&$filter=' +
      encodeURIComponent(filter),
  );
  let orders;
  try {
    const r = await fetch(url, {
      headers: {
        authorization: 'Basic ' + b64(API_CRED.user + ':' + API_CRED.pwd),
        'sap-client': S.client,
        accept: 'application/json',
      },
      credentials: 'omit',
    });
    if (!r.ok) return;
    orders = listOr((await r.json()).d?.results, []);
  } catch {
    return;
  }
  if (!box.isConnected || box.value !== before) return;
  const newest = orders.length ? String(orders[orders.length - 1].SalesOrder) : '';
  box.value = JSON.stringify({ ...sample, ReferenceSDDocument: newest }, null, 2);
  changed();
}

// ---- collection export --------------------------------------------------------------------

// The whole catalog as a Postman v2.1.0 collection on the variable {{base}}, the page's origin.
// Beyond the plain list of requests it carries what a run needs to succeed against this program:
// every URL names the client the page is logged on to (a URL without one reaches client 100), the
// SOAP samples are dated on the day of the run (their own day may lie in a closed period), and
// the delivery is made from the sales order that the run itself has just created (the sample's
// order 1 is delivered already in the demo client).
function postman(base) {
  const h = (key, value) => ({ key, value });
  const client = 'sap-client={{client}}';
  const script = (listen, line) => [{ listen, script: { type: 'text/javascript', exec: [line] } }];
  const items = [
    {
      name: '0 · Fetch CSRF token',
      event: script('test', "pm.collectionVariables.set('csrf', pm.response.headers.get('x-csrf-token'));"),
      request: {
        method: 'GET',
        header: [h('x-csrf-token', 'Fetch')],
        url: '{{base}}/sap/opu/odata/sap/API_SALES_ORDER_SRV/?' + client,
      },
    },
  ];
  for (const svc of CAT.odata) {
    for (const set of listOr(svc.sets, [])) {
      const url = '{{base}}/sap/opu/odata/sap/' + svc.service + '/' + set.name;
      items.push({
        name: 'GET ' + set.name,
        request: {
          method: 'GET',
          header: [h('Accept', 'application/json')],
          url: url + '?$top=10&$format=json&' + client,
        },
      });
      let sample = postSample(set.name);
      if (!sample) continue;
      if (set.name === 'A_OutbDeliveryHeader') sample = { ...sample, ReferenceSDDocument: '{{so}}' };
      const item = {
        name: 'POST ' + set.name,
        request: {
          method: 'POST',
          header: [h('Content-Type', 'application/json'), h('x-csrf-token', '{{csrf}}')],
          url: url + '?' + client,
          body: { mode: 'raw', raw: JSON.stringify(sample, null, 2) },
        },
      };
      if (set.name === 'A_SalesOrder') {
        item.event = script(
          'test',
          "if (pm.response.code === 201) pm.collectionVariables.set('so', pm.response.json().d.SalesOrder);",
        );
      }
      items.push(item);
    }
  }
  for (const row of CAT.soap) {
    items.push({
      name: 'SOAP ' + row.name,
      request: {
        method: 'POST',
        header: [h('Content-Type', 'text/xml'), h('SOAPAction', row.soapAction)],
        url: onBase(row.url, '{{base}}') + (row.url.includes('?') ? '&' : '?') + client,
        body: { mode: 'raw', raw: soapSample(row, '{{today}}') },
      },
    });
  }
  return {
    info: { name: 'Zelbo API', schema: POSTMAN_SCHEMA },
    auth: {
      type: 'basic',
      basic: [
        { key: 'username', value: 'API_USER' },
        { key: 'password', value: DEMO_PWD },
      ],
    },
    event: script(
      'prerequest',
      `pm.collectionVariables.set('today', new Date(Date.now() + ${PROGRAM_CLOCK_AHEAD_MS}).toISOString().slice(0, 10));`,
    ),
    variable: [
      { key: 'base', value: base },
      { key: 'csrf', value: '' },
      { key: 'client', value: S.client },
      { key: 'today', value: today() },
      { key: 'so', value: '' },
    ],
    item: items,
  };
}

// The file the collection link downloads (the download puts the byte-order mark before it).
function postmanText(base) {
  return JSON.stringify(postman(base), null, 2);
}
