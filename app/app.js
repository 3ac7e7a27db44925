'use strict';
// The Zelbo web client: everything the browser does, in one plain script that the page loads last,
// after the content scripts whose constants (UI, THEMES, SPACES, MODULES, ...) it reads by name.
//
// There is no framework: every screen is an HTML string written into the page, and its handlers
// are attached right after by selecting the new elements. Two rules hold everywhere:
// - every text that comes from the server or from the user passes through esc() before it is put
//   into markup; the interface texts of UI are our own and go in as they are;
// - the password lives in memory (S.pwd) and, for reloads of the same tab, in session storage;
//   never in local storage, a URL or the console.
// The server keeps no session: every request carries Basic credentials, the language and the
// client again. Navigation is by the location hash; ROUTES maps its first segment to a page.

// The password of the seeded demo users, pre-filled at logon. It must equal the server's initial
// password setting, which the texts demo_users, wz_users_note and api_intro also name.
const DEMO_PWD = 'Quartio6';
const DEFAULT_FAVS = ['FB50', 'FB60', 'VA01', 'ME21N', 'MIGO', 'F.01'];
const RECENT_MAX = 12;
const SESSION_KEY = 'zelbo.session';

// ---- small shared functions ---------------------------------------------------------------

const $ = (sel, root) => (root || document).querySelector(sel);
const $$ = (sel, root) => Array.from((root || document).querySelectorAll(sel));

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
function esc(v) {
  return v == null ? '' : String(v).replace(/[&<>"']/g, (c) => ESC[c]);
}

function L(it, en) {
  return S.lang === 'en' ? en : it;
}

function U(key) {
  const pair = Object.prototype.hasOwnProperty.call(UI, key) ? UI[key] : null;
  return pair ? pair[S.lang === 'en' ? 1 : 0] : key;
}

function tr(v) {
  if (v == null) return '';
  if (typeof v === 'string') return v;
  if (typeof v === 'object') {
    const first = S.lang === 'en' ? v.en : v.it;
    const other = S.lang === 'en' ? v.it : v.en;
    return first != null ? first : other != null ? other : '';
  }
  return String(v);
}

function nf(v, decimals = 2) {
  if (v == null || v === '') return '';
  const n = Number(v);
  if (!Number.isFinite(n)) return String(v);
  return n.toLocaleString(S.lang === 'en' ? 'en-US' : 'it-IT', {
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
  });
}

function today() {
  return new Date().toISOString().slice(0, 10);
}

function toast(text) {
  const t = document.createElement('div');
  t.className = 'toast';
  t.textContent = text;
  document.body.appendChild(t);
  setTimeout(() => t.remove(), 2600);
}

function b64(text) {
  let bin = '';
  for (const byte of new TextEncoder().encode(text)) bin += String.fromCharCode(byte);
  return btoa(bin);
}

// Lower case without accents, so that "Società" is found by "societa".
function norm(text) {
  return String(text == null ? '' : text)
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '');
}

// Preferences in local storage: "zelbo." + key, values as JSON. A private window or a full
// quota must not stop the application, so failures read as absent and writes are dropped.
const store = {
  get(key, def) {
    try {
      const raw = localStorage.getItem('zelbo.' + key);
      return raw == null ? def : JSON.parse(raw);
    } catch (e) {
      return def;
    }
  },
  set(key, value) {
    try {
      localStorage.setItem('zelbo.' + key, JSON.stringify(value));
    } catch (e) {
      // storage full or disabled: the preference lasts for this page only
    }
  },
};

// The saved logon lives in session storage: one tab, as long as the tab lives, so that a reload
// logs on again; a new tab starts at the login screen.
const session = {
  get() {
    try {
      const v = JSON.parse(sessionStorage.getItem(SESSION_KEY));
      return v && typeof v.u === 'string' && typeof v.p === 'string' && typeof v.c === 'string'
        ? v
        : null;
    } catch (e) {
      return null;
    }
  },
  set(v) {
    try {
      sessionStorage.setItem(SESSION_KEY, JSON.stringify(v));
    } catch (e) {
      // without session storage a reload shows the login screen
    }
  },
  drop() {
    try {
      sessionStorage.removeItem(SESSION_KEY);
    } catch (e) {
      // nothing was stored
    }
  },
};

function initialLang() {
  const stored = store.get('lang', null);
  if (stored === 'it' || stored === 'en') return stored;
  const browser = navigator.language || '';
  return !browser || browser.toLowerCase().startsWith('it') ? 'it' : 'en';
}

function listOr(value, fallback) {
  return Array.isArray(value) ? value : fallback;
}

// ---- global state ---------------------------------------------------------------------------

const S = {
  lang: initialLang(),
  theme: String(store.get('theme', 'horizon')),
  client: String(store.get('client', '100')),
  user: null,
  pwd: '',
  meta: null,
  tx: Object.create(null),
  favs: listOr(store.get('favs', null), DEFAULT_FAVS.slice()),
  recent: listOr(store.get('recent', null), []).slice(0, RECENT_MAX),
  kpi: null,
  progress: null,
  mode: 'local',
  lastTx: null,
};

// ---- API access -----------------------------------------------------------------------------

// The one way screens call the JSON API. The reply is the parsed JSON whatever the HTTP status
// (the server's errors are objects with "error"), or {error, status} for a body that is not
// JSON; only a network failure rejects.
async function api(path, opt = {}) {
  const headers = new Headers();
  headers.set('x-zb-lang', S.lang);
  headers.set('sap-client', S.client);
  if (S.user) headers.set('authorization', 'Basic ' + b64(S.user.id + ':' + S.pwd));
  let body = opt.body;
  if (opt.json !== undefined) {
    headers.set('content-type', 'application/json');
    body = JSON.stringify(opt.json);
  }
  for (const [name, value] of Object.entries(opt.headers || {})) headers.set(name, value);
  const url =
    path + (path.includes('?') ? '&' : '?') + 'sap-client=' + encodeURIComponent(S.client);
  const method = opt.method || (body != null ? 'POST' : 'GET');
  // Credentials travel in the header alone: with the browser's own credentials left out, a 401
  // reaches the screen that asked instead of raising the browser's password prompt.
  const res = await fetch(url, { method, headers, body, credentials: 'omit' });
  if (opt.raw) return res;
  const text = await res.text();
  try {
    return JSON.parse(text);
  } catch (e) {
    return { error: text || res.statusText, status: res.status };
  }
}

async function loadMeta() {
  const meta = await api('/api/meta');
  S.meta = meta && !meta.error ? meta : null;
  S.tx = Object.create(null);
  for (const t of listOr(S.meta && S.meta.tx, [])) S.tx[t.code] = t;
}

function keepLogin(reply) {
  S.user = reply.user;
  S.companies = reply.companies;
  S.clientName = reply.client_name;
  S.serverToday = reply.today;
}

// The product logo, the icon the landing page and the manifest show too.
function logo(size) {
  return `<img src="../icon.svg" width="${size}" height="${size}" alt="">`;
}

function applyTheme() {
  document.documentElement.dataset.theme = S.theme;
  document.documentElement.lang = S.lang;
}

// ---- pages not built yet --------------------------------------------------------------------
// The router names every page of the application. Those below stand in, with a plain notice,
// for the screens that come later: each is replaced by the real one under the same name and
// signature, and the router, the shell and the login screen need no change.

function notAvailable(main, context) {
  main.innerHTML = `<div class="page soon"><h1>🚧 ${L('Non ancora disponibile', 'Not available yet')}</h1>
    ${context ? `<p class="mono">${context}</p>` : ''}
    <p class="muted">${L(
      'Quest\'area del laboratorio arriva in una prossima versione.',
      'This area of the lab comes in a later version.',
    )}</p></div>`;
}

function sideNotAvailable(title, wide) {
  openSide(
    title,
    `<p class="muted">${L('Non ancora disponibile.', 'Not available yet.')}</p>`,
    wide,
  );
}

function pageHome(main) {
  notAvailable(main);
}
function pageSpace(main, id) {
  const sp = SPACES.find((s) => s.id === id);
  notAvailable(main, sp ? esc(sp.icon + ' ' + tr(sp)) : esc(id));
}
function pageDoc(main, kind, id) {
  notAvailable(main, esc([kind, id].filter(Boolean).join(' ')));
}
function pageApi(main) {
  notAvailable(main, '🔌 ' + U('api_explorer'));
}
function pageSe16(main, table) {
  notAvailable(main, esc('🗄 SE16N' + (table ? ' · ' + table : '')));
}
function pageLearn(main) {
  notAvailable(main, '🎓 ' + U('learning'));
}
function pageQuiz(main, chapter) {
  notAvailable(main, esc('Quiz ' + chapter));
}
function pageCerts(main) {
  notAvailable(main, '🏅 ' + U('cert_map'));
}
function openProcess() {
  sideNotAvailable('📊 ' + U('process_diagram'), true);
}
function toggleHelp() {
  const side = $('#side');
  if (side && side.classList.contains('open')) closeSide();
  else sideNotAvailable('❓ ' + U('help'));
}
function clearHelp() {}
// What the current page registered for the help overlay: its page name and context.
function setHelp(page, context) {
  S.helpPage = page;
  S.helpCtx = context;
}
function openTutor() {
  sideNotAvailable('💬 ' + U('tutor'));
}
// The knowledge search: a list of hits {title, kind, link or proc, tx}, best first.
function searchKB() {
  return [];
}

// ---- transaction screen -----------------------------------------------------------------------
// One screen serves every transaction of the catalog. The form is generated from the transaction's
// field list in /api/meta, its labels and help come from FIELDS and TXH, and the result is drawn
// from the reply alone: message, documents, calculation lines and tables. No transaction has code
// of its own here but FB03, whose whole purpose is to open the document it finds.

// Field types whose values form a short fixed list: a selection list, its options loaded once.
const STATIC_VH = new Set([
  'dc', 'mvt', 'mtype', 'pctrl', 'gltyp', 'recon', 'ledger', 'status', 'fmtyp', 'paby', 'curr',
  'country', 'taxin', 'taxout', 'sloc',
]);

// Flags whose handlers read a missing key as yes: unticked, they are sent as false. Every other
// unticked flag is left out.
const FALSE_WHEN_UNTICKED = new Set(['pgi', 'release', 'backflush', 'gr']);

// The hire form names its pay field "gross", like the check amount of an invoice; there it is the
// monthly pay, so it takes the label and help of gross_m.
const FIELD_IN_TX = { PA30: { gross: 'gross_m' } };

// The run button by the transaction's kind: icon and interface-text key.
const RUN_LABEL = {
  report: ['▶ ', 'execute'],
  post: ['💾 ', 'post'],
  master: ['💾 ', 'save'],
  action: ['⚙ ', 'execute'],
};

const MSG_ICON = { S: '✅', W: '⚠️', E: '⛔', I: 'ℹ️' };

const DOC_LABELS = {
  JE: ['📒 Doc. contabile', '📒 Journal entry'],
  PO: ['🛒 Ordine d\'acquisto', '🛒 Purchase order'],
  PR: ['📝 Richiesta d\'acquisto', '📝 Requisition'],
  SO: ['🧾 Ordine cliente', '🧾 Sales order'],
  DLV: ['🚚 Consegna', '🚚 Delivery'],
  BILL: ['💶 Fattura', '💶 Invoice'],
  MD: ['📦 Doc. materiale', '📦 Material doc'],
  BP: ['👤 Business Partner', '👤 Business Partner'],
  MAT: ['🔩 Materiale', '🔩 Material'],
  ORD: ['🏭 Ordine', '🏭 Order'],
  AS: ['🏗 Cespite', '🏗 Asset'],
};

// Result-table columns whose non-empty values name documents: column key -> document kind. The
// keys key, id and obj hold objects of changing kinds and are never links.
const LINK_COLS = {
  doc: 'JE', fi: 'JE', clr: 'JE', po: 'PO', so: 'SO', dlv: 'DLV', bill: 'BILL', bp: 'BP',
  cust: 'BP', supp: 'BP', mat: 'MAT', material: 'MAT', asset: 'AS', order: 'ORD',
  key: null, id: null, obj: null,
};

// A member of one of our own tables, never one inherited from Object (a field named
// "constructor" has no entry).
function own(table, key) {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

function docLabel(kind) {
  const pair = own(DOC_LABELS, kind);
  return pair ? L(pair[0], pair[1]) : String(kind == null ? '' : kind);
}

// The route of a document's display. Each part of the id is encoded on its own, so that a
// journal entry's "company/number" keeps its slash as a separator of the hash.
function docHref(kind, id) {
  const parts = [String(kind == null ? '' : kind)].concat(String(id == null ? '' : id).split('/'));
  return '#/doc/' + parts.map(encodeURIComponent).join('/');
}

function fieldEntry(code, name) {
  const alias = own(FIELD_IN_TX, code);
  return own(FIELDS, (alias && own(alias, name)) || name) || null;
}

function fieldLabel(code, name) {
  const f = fieldEntry(code, name);
  return (f && tr(f)) || name;
}

function infoButton(code, name) {
  const f = fieldEntry(code, name);
  return `<button type="button" class="q" data-field="${esc(name)}" title="${esc(f ? tr(f.h) : '')}">ⓘ</button>`;
}

function pageTx(main, code, preset) {
  const c = String(code || '').toUpperCase();
  const t = S.tx[c];
  if (!t) {
    main.innerHTML = `<div class="msg E">${L('Transazione', 'Transaction')} <b class="mono">${esc(c)}</b> ${L('inesistente', 'does not exist')}</div>`;
    return;
  }
  S.recent = [c].concat(S.recent.filter((x) => x !== c)).slice(0, RECENT_MAX);
  store.set('recent', S.recent);
  S.lastTx = c;
  const values = {};
  for (const [k, v] of new URLSearchParams(preset || '')) values[k] = v;
  drawTx(main, c, t, preset ? values : null);
}

// Draws the screen of transaction `t` and fills in `values` (null: a screen without preset).
function drawTx(main, code, t, values) {
  const h = own(TXH, code);
  const mod = own(MODULES, t.module);
  const fields = listOr(t.fields, []);
  const run = own(RUN_LABEL, t.kind) || RUN_LABEL.action;
  const fav = S.favs.includes(code);
  const roles = listOr(S.user && S.user.roles, []).join(', ');
  const theory =
    h && h.d
      ? `<details class="calc" open data-help="tx_theory"><summary><b>💡 ${U('what_happens')}</b></summary>
        <p>${esc(tr(h.d))}</p>
        ${h.e ? `<p>${U('accounting_entry')}: <span class="mono">${esc(tr(h.e))}</span></p>` : ''}
        ${h.tip ? `<p>🎓 ${esc(tr(h.tip))}</p>` : ''}</details>`
      : '';
  main.innerHTML = `<div class="page">
  <div class="apphead" data-help="tx_head">
    <div class="grow"><h1>${esc(tr(t.title))}</h1>${h ? `<div class="muted">${esc(tr(h.s))}</div>` : ''}</div>
    <span class="code">${esc(code)}</span>
    ${mod ? `<span class="chip">${esc(mod.icon + ' ' + tr(mod))}</span>` : ''}
    ${mod && mod.proc ? `<button type="button" class="btn small" id="txproc" title="${esc(U('process_diagram'))}">📊 ${U('process')}</button>` : ''}
    <a class="btn small" href="#/learn/${esc(mod && mod.ch ? mod.ch : '')}">📖 ${U('manual')}</a>
    <button type="button" class="btn ghost fav${fav ? ' on' : ''}" id="txfav" title="${esc(U('favorites'))}">${fav ? '★' : '☆'}</button>
  </div>
  ${t.allowed === false ? `<div class="msg W">🔒 ${U('no_auth')} – ${esc(roles)}. ${U('no_auth_hint')}</div>` : ''}
  ${theory}
  <form class="form" id="txform" data-help="tx_form" novalidate autocomplete="off">
    ${fields.length ? fields.map((f) => fieldHtml(f, code)).join('') : `<p class="muted">${U('no_params')}</p>`}
  </form>
  <div class="actions" data-help="tx_actions">
    <button type="button" class="btn pri" id="txrun">${run[0]}${U(run[1])}</button>
    <button type="button" class="btn" id="txclear">${U('clear')}</button>
    <button type="button" class="btn" id="txexample">🧪 ${U('example')}</button>
    <span class="muted">F1 = ${U('help')} · F4 = ${U('value_help')}</span>
  </div>
</div>
<div id="txres" data-help="tx_result"></div>`;

  const form = $('#txform', main);
  bindForm(form, t, code);
  fillValues(form, t, values);
  setHelp('tx', { code, tx: t });

  $('#txrun', main).addEventListener('click', () => runTx(code, t, form));
  $('#txclear', main).addEventListener('click', () => drawTx(main, code, t, null));
  $('#txexample', main).addEventListener('click', () => {
    const example = own(EXAMPLES, code);
    fillValues(form, t, typeof example === 'function' ? example(S) : null);
    toast(U('example_loaded'));
  });
  const favButton = $('#txfav', main);
  favButton.addEventListener('click', () => {
    const on = !S.favs.includes(code);
    S.favs = on ? S.favs.concat(code) : S.favs.filter((x) => x !== code);
    store.set('favs', S.favs);
    favButton.textContent = on ? '★' : '☆';
    favButton.classList.toggle('on', on);
  });
  const procButton = $('#txproc', main);
  if (procButton) procButton.addEventListener('click', () => openProcess(mod.proc, code));
  form.addEventListener('submit', (e) => e.preventDefault());
  form.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.target.tagName !== 'INPUT' || e.target.closest('.lines')) return;
    e.preventDefault();
    runTx(code, t, form);
  });

  const runNow = values
    ? own(values, '_run') !== undefined
    : t.kind === 'report' && !fields.some((f) => f.req);
  if (runNow) runTx(code, t, form);
}

function fieldHtml(f, code) {
  const label = esc(fieldLabel(code, f.n));
  const info = infoButton(code, f.n);
  const box = `data-f="${esc(f.n)}"`;
  if (f.t === 'bool') {
    return `<div class="field bool" ${box}><label class="lbl"><input type="checkbox" class="ctl"> ${label}</label>${info}</div>`;
  }
  if (f.t === 'lines') {
    const heads = listOr(f.cols, [])
      .map((c) => `<th>${esc(fieldLabel(code, c.n))}${c.req ? ' *' : ''} ${infoButton(code, c.n)}</th>`)
      .join('');
    return `<div class="field lines" ${box}><div class="lbl">${label} ${info}</div>
      <table><thead><tr>${heads}<th></th></tr></thead><tbody></tbody></table>
      <div><button type="button" class="btn small" data-add>＋ ${U('add_row')}</button></div></div>`;
  }
  return `<div class="field${f.req ? ' req' : ''}" ${box}><div class="lbl">${label} ${info}</div>${inputHtml(f)}</div>`;
}

// The control of a field or line column, by its type; every control carries the class "ctl".
function inputHtml(f) {
  if (f.t === 'num') return '<input class="ctl" inputmode="decimal" placeholder="0">';
  if (f.t === 'date') return `<input class="ctl" type="date" placeholder="${today()}">`;
  if (f.t === 'text') return '<input class="ctl" spellcheck="false">';
  if (STATIC_VH.has(f.t)) {
    return `<select class="ctl" data-vh="${esc(f.t)}"><option value="">—</option></select>`;
  }
  return `<div class="vh"><input class="ctl" data-vh="${esc(f.t)}" spellcheck="false"><button type="button" class="vhb" tabindex="-1" title="F4">▾</button></div>`;
}

// The container of a top-level field of the form.
function fieldBox(form, name) {
  return $$(':scope > .field', form).find((box) => box.dataset.f === name) || null;
}

function lineControl(row, name) {
  const cell = Array.from(row.cells).find((td) => td.dataset.c === name);
  return cell ? $('.ctl', cell) : null;
}

function bindForm(form, t, code) {
  for (const f of listOr(t.fields, [])) {
    const box = fieldBox(form, f.n);
    if (!box) continue;
    if (f.t === 'lines') {
      const tbody = $('tbody', box);
      const cols = listOr(f.cols, []);
      addLine(tbody, cols);
      addLine(tbody, cols);
      $('[data-add]', box).addEventListener('click', () => addLine(tbody, cols));
    } else {
      bindVh(box);
    }
  }
  form.addEventListener('click', (e) => {
    const q = e.target.closest('.q[data-field]');
    if (q) showFieldHelp(q.dataset.field, code);
  });
}

function addLine(tbody, cols, row) {
  const tr = document.createElement('tr');
  tr.innerHTML =
    cols
      .map(
        (c) =>
          `<td data-c="${esc(c.n)}">${c.t === 'bool' ? '<input type="checkbox" class="ctl">' : inputHtml(c)}</td>`,
      )
      .join('') + '<td><button type="button" class="btn ghost small" data-del title="✕">✕</button></td>';
  tbody.appendChild(tr);
  if (row) {
    for (const c of cols) {
      if (own(row, c.n) !== undefined) setControl(lineControl(tr, c.n), row[c.n]);
    }
  }
  bindVh(tr);
  $('[data-del]', tr).addEventListener('click', () => tr.remove());
}

// Puts a preset or example value into a control. A selection list whose options have not arrived
// (or could not be loaded) keeps the value as an option of its own, so that it is neither lost
// before the list is there nor when the value help is unreachable.
function setControl(el, value) {
  if (!el) return;
  if (el.type === 'checkbox') {
    el.checked = value === true || value === 'true' || value === 'X';
    return;
  }
  const text = value == null ? '' : String(value);
  if (el.tagName === 'SELECT' && el.dataset.loaded !== 'list') {
    el.dataset.want = text;
    if (text && !Array.from(el.options).some((o) => o.value === text)) {
      el.insertAdjacentHTML('beforeend', `<option value="${esc(text)}">${esc(text)}</option>`);
    }
  }
  el.value = text;
}

// Fills `values` into the form: an array replaces the rows of the lines table of that name, any
// other value goes into the control of that name; keys without a control are ignored.
function fillValues(form, t, values) {
  if (!values) return;
  for (const f of listOr(t.fields, [])) {
    const value = own(values, f.n);
    const box = value === undefined ? null : fieldBox(form, f.n);
    if (!box) continue;
    if (f.t === 'lines') {
      if (!Array.isArray(value)) continue;
      const tbody = $('tbody', box);
      tbody.replaceChildren();
      for (const row of value) addLine(tbody, listOr(f.cols, []), row && typeof row === 'object' ? row : {});
    } else if (!Array.isArray(value)) {
      setControl($('.ctl', box), value);
    }
  }
}

function bindVh(root) {
  for (const select of $$('select[data-vh]', root)) loadStatic(select);
  for (const input of $$('input[data-vh]', root)) bindVhInput(input);
}

// Loads the options of a selection list. A value given before they arrived stays selected when
// it is among them; a reply that is not a list leaves the empty option (and a value given).
async function loadStatic(select) {
  let list = null;
  try {
    const r = await api('/api/vh/' + encodeURIComponent(select.dataset.vh));
    if (Array.isArray(r)) list = r;
  } catch (e) {
    // the options stay as they are
  }
  if (!list) return;
  const want = select.dataset.want != null ? select.dataset.want : select.value;
  select.innerHTML =
    '<option value="">—</option>' +
    list
      .filter((it) => it && typeof it === 'object')
      .map((it) => `<option value="${esc(it.k)}">${esc(it.k)} – ${esc(it.t)}</option>`)
      .join('');
  select.dataset.loaded = 'list';
  delete select.dataset.want;
  select.value = want;
  if (select.value !== want) select.value = '';
}

// The one open value-help list, the input it belongs to, and the number of the latest request:
// a reply that arrives after a newer request was sent is dropped.
let vhList = null;
let vhOwner = null;
let vhRequest = 0;

function closeDd() {
  if (vhList) vhList.remove();
  vhList = null;
  vhOwner = null;
}

function bindVhInput(input) {
  let timer = 0;
  const open = () => {
    clearTimeout(timer);
    openVh(input);
  };
  // Typing asks once, when the keys have rested for 200 ms.
  input.addEventListener('input', () => {
    clearTimeout(timer);
    timer = setTimeout(open, 200);
  });
  input.addEventListener('keydown', (e) => {
    if (e.key === 'F4') {
      e.preventDefault();
      open();
    }
  });
  input.addEventListener('blur', () =>
    setTimeout(() => {
      if (vhOwner === input && document.activeElement !== input) closeDd();
    }, 150),
  );
  const button = input.parentElement && $('.vhb', input.parentElement);
  if (button) {
    // The input keeps the focus, so that its list is not closed by the press that opens it.
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      input.focus();
      open();
    });
  }
}

async function openVh(input) {
  closeDd();
  // A timer that runs out after the page has changed asks for nothing.
  if (!input.isConnected) return;
  const mine = ++vhRequest;
  let r;
  try {
    r = await api(
      '/api/vh/' + encodeURIComponent(input.dataset.vh) + '?q=' + encodeURIComponent(input.value),
    );
  } catch (e) {
    return;
  }
  if (mine !== vhRequest || !input.isConnected || document.activeElement !== input) return;
  if (!Array.isArray(r) || !r.length) return;
  const items = r.filter((it) => it && typeof it === 'object');
  const box = document.createElement('div');
  box.className = 'dd';
  box.innerHTML = items
    .map((it, i) => `<div data-i="${i}"><span class="k">${esc(it.k)}</span>${esc(it.t)}</div>`)
    .join('');
  const rect = input.getBoundingClientRect();
  box.style.left = rect.left + window.scrollX + 'px';
  box.style.top = rect.bottom + window.scrollY + 2 + 'px';
  box.addEventListener('mousedown', (e) => {
    const row = e.target.closest('[data-i]');
    if (!row) return;
    e.preventDefault();
    const key = items[Number(row.dataset.i)].k;
    input.value = key == null ? '' : String(key);
    closeDd();
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  document.body.appendChild(box);
  vhList = box;
  vhOwner = input;
}

// The parameters of a run, in catalog order. Every value travels as text (the server's readers
// convert them); empty fields are left out, empty lines are sent as they are.
function collect(form, t) {
  const params = {};
  for (const f of listOr(t.fields, [])) {
    const box = fieldBox(form, f.n);
    if (!box) continue;
    if (f.t === 'lines') {
      const cols = listOr(f.cols, []);
      params[f.n] = $$('tbody tr', box).map((row) => {
        const line = {};
        for (const c of cols) {
          const el = lineControl(row, c.n);
          line[c.n] = el && el.type === 'checkbox' ? el.checked : el ? el.value : '';
        }
        return line;
      });
      continue;
    }
    const el = $('.ctl', box);
    if (!el) continue;
    if (el.type === 'checkbox') {
      if (el.checked) params[f.n] = true;
      else if (FALSE_WHEN_UNTICKED.has(f.n)) params[f.n] = false;
    } else if (el.value !== '') {
      params[f.n] = el.value;
    }
  }
  return params;
}

async function runTx(code, t, form) {
  const area = $('#txres');
  const button = $('#txrun');
  // One run at a time: a second press while the first is under way would post twice.
  if (!area || (button && button.disabled)) return;
  const params = collect(form, t);
  if (button) button.disabled = true;
  area.innerHTML = '<div class="page"><span class="spinner"></span></div>';
  let r;
  try {
    r = await api('/api/tx/' + encodeURIComponent(code), { json: params });
  } catch (e) {
    r = { error: String(e && e.message ? e.message : e) };
  }
  if (button) button.disabled = false;
  if (area.isConnected) renderResult(area, r, code);
}

// ---- results and tables -----------------------------------------------------------------------

function renderResult(area, result, code) {
  const r = result && typeof result === 'object' ? result : {};
  const type = own(MSG_ICON, r.type) ? r.type : 'I';
  const text = r.message != null && r.message !== '' ? r.message : r.error;
  const docs = listOr(r.docs, []).filter((d) => d && typeof d === 'object');
  const calc = listOr(r.calc, []);
  const tables = listOr(r.tables, []).filter((tb) => tb && typeof tb === 'object');
  let html = `<div class="msg ${type}" data-help="res_msg"><span class="ic">${MSG_ICON[type]}</span> ${esc(text)}
    ${type === 'E' ? `<div class="hint">${errorHint(text)}</div>` : ''}</div>`;
  if (docs.length) {
    html += `<h3>${U('documents')}</h3><div class="flow">${docs
      .map(
        (d) =>
          `<a class="node" href="${esc(docHref(d.kind, d.id))}">${esc(docLabel(d.kind))}<small class="mono">${esc(d.id)}</small></a>`,
      )
      .join('')}</div>`;
  }
  if (calc.length) {
    html += `<div class="calc" data-help="res_calc"><h4>🧮 ${U('how_calculated')}</h4>
      <ol>${calc.map((line) => `<li>${esc(line)}</li>`).join('')}</ol></div>`;
  }
  tables.forEach((tb, i) => {
    html += `<div class="rtable"${i === 0 ? ' data-help="res_table"' : ''}>
      <div class="row"><h3 class="grow">${esc(tb.title)}</h3>
      <button type="button" class="btn small" data-csv="${i}">⬇ CSV</button></div>
      <div class="tbl-wrap">${tableHtml(tb)}</div></div>`;
  });
  area.innerHTML = `<div class="page">${html}</div>`;
  bindTable(area);
  for (const b of $$('[data-csv]', area)) {
    b.addEventListener('click', () =>
      download(code + '.csv', toCsv(tables[Number(b.dataset.csv)]), 'text/csv'),
    );
  }
  if (code === 'FB03' && docs.length === 1 && docs[0].kind === 'JE') {
    location.hash = docHref('JE', docs[0].id);
    return;
  }
  area.scrollIntoView({ block: 'nearest' });
}

function errorHint(message) {
  const m = norm(message);
  const row = ERROR_HINTS.find((h) => m.includes(norm(h[0])));
  return (
    '💡 ' +
    (row
      ? L(row[1], row[2])
      : L(
          'Leggi il messaggio, correggi il campo indicato e riprova. Il tutor 💬 può spiegare l\'errore.',
          'Read the message, fix the field and retry. The tutor 💬 can explain the error.',
        ))
  );
}

// A column heading in the interface language: the server joins the two texts with one "/".
function colLabel(col) {
  const text = String(col.l == null || col.l === '' ? (col.k == null ? '' : col.k) : col.l);
  const parts = text.split('/');
  return parts.length === 2 ? parts[S.lang === 'en' ? 1 : 0] : text;
}

function isTotalRow(cols, row) {
  const first = cols.length ? row[cols[0].k] : null;
  return typeof first === 'string' && first.startsWith('Σ');
}

function numCell(value, decimals) {
  const n = Number(value);
  return `<td class="n${Number.isFinite(n) && n < 0 ? ' neg' : ''}">${esc(nf(value, decimals))}</td>`;
}

function cellHtml(col, value, company) {
  if (value == null || value === '') return '<td></td>';
  const kind = own(LINK_COLS, col.k);
  if (kind) {
    const co = kind === 'JE' && company ? ` data-co="${esc(company)}"` : '';
    return `<td><a class="doclink" data-kind="${kind}" data-id="${esc(value)}"${co}>${esc(value)}</a></td>`;
  }
  if (col.t === 'a') return numCell(value, 2);
  if (col.t === 'n') return numCell(value, String(value).includes('.') ? 2 : 0);
  if (typeof value === 'object') return `<td>${esc(JSON.stringify(value))}</td>`;
  return `<td>${esc(value)}</td>`;
}

// A result table as HTML. `company`, when given, is the company of the journal entry on display:
// a journal entry that a cell names by its number alone belongs to it.
function tableHtml(table, company) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  const head = cols.map((c) => `<th>${esc(colLabel(c))}</th>`).join('');
  const body = rows.map(
    (r) =>
      `<tr${isTotalRow(cols, r) ? ' class="tot"' : ''}>${cols.map((c) => cellHtml(c, r[c.k], company)).join('')}</tr>`,
  );
  const amounts = cols.some((c) => c.t === 'a');
  if (rows.length > 1 && amounts && !rows.some((r) => isTotalRow(cols, r))) {
    const cells = cols.map((c, i) => {
      if (i === 0) return '<td>Σ</td>';
      if (c.t !== 'a') return '<td></td>';
      const sum = rows.reduce((s, r) => s + amountOf(r[c.k]), 0);
      // In cents, and never a negative zero: a balanced column sums to a tiny residue.
      return numCell(Math.round(sum * 100) / 100 + 0, 2);
    });
    body.push(`<tr class="tot">${cells.join('')}</tr>`);
  }
  return `<table class="grid"><thead><tr>${head}</tr></thead><tbody>${body.join('')}</tbody></table>`;
}

function amountOf(value) {
  if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '')) return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

// Document links and sorting for the tables drawn by tableHtml inside `root`.
function bindTable(root) {
  for (const a of $$('a.doclink', root)) {
    let id = a.dataset.id;
    if (a.dataset.kind === 'JE' && !id.includes('/')) id = (a.dataset.co || firstCompanyCode(S)) + '/' + id;
    a.setAttribute('href', docHref(a.dataset.kind, id));
  }
  for (const table of $$('table.grid', root)) {
    $$('thead th', table).forEach((th, i) => th.addEventListener('click', () => sortTable(table, i)));
  }
}

// Sorts the rows by column `i`, ascending on the first click and then alternating; totals rows stay
// last.
function sortTable(table, i) {
  const down = table.dataset.sortCol === String(i) && table.dataset.sortDir === 'asc';
  table.dataset.sortCol = String(i);
  table.dataset.sortDir = down ? 'desc' : 'asc';
  const tbody = table.tBodies[0];
  const rows = Array.from(tbody.rows);
  const keyed = rows
    .filter((r) => !r.classList.contains('tot'))
    .map((r) => ({ r, key: sortKey(r.cells[i] ? r.cells[i].textContent : '') }));
  keyed.sort((a, b) => (down ? -1 : 1) * compareKeys(a.key, b.key));
  tbody.append(...keyed.map((k) => k.r), ...rows.filter((r) => r.classList.contains('tot')));
}

// A cell as a number when its text is one as the interface writes it (Italian: "." groups
// thousands and "," is the decimal mark; English: "," groups thousands), else as text.
function sortKey(text) {
  const t = text.trim();
  if (/^-?[\d.,]+$/.test(t) && /\d/.test(t)) {
    const n = Number(S.lang === 'en' ? t.replace(/,/g, '') : t.replace(/\./g, '').replace(',', '.'));
    if (Number.isFinite(n)) return { num: n, text: t };
  }
  return { num: null, text: t };
}

function compareKeys(a, b) {
  if (a.num !== null && b.num !== null) return a.num - b.num;
  return a.text.localeCompare(b.text, S.lang);
}

// A number's plain decimal form, never an exponent.
function plainNumber(n) {
  const s = String(n);
  return /e/i.test(s) ? n.toFixed(20).replace(/\.?0+$/, '') : s;
}

// A result table as CSV: ";" between fields, every field quoted, CR LF between lines. The first
// line keeps the column labels as the server sent them, both languages.
function toCsv(table) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  const quote = (v) => '"' + String(v).replace(/"/g, '""') + '"';
  const value = (v) => {
    if (v == null) return '';
    if (typeof v === 'number') {
      const s = plainNumber(v);
      return S.lang === 'en' ? s : s.replace('.', ',');
    }
    return typeof v === 'object' ? JSON.stringify(v) : String(v);
  };
  const lines = [cols.map((c) => quote(c.l == null ? '' : c.l)).join(';')];
  for (const r of rows) lines.push(cols.map((c) => quote(value(r[c.k]))).join(';'));
  return lines.join('\r\n');
}

// Offers `text` as a file: UTF-8 with a byte-order mark, which spreadsheet programs need to read
// accented letters right.
function download(name, text, type) {
  const url = URL.createObjectURL(new Blob(['\ufeff' + text], { type: type || 'text/csv' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ---- field help ------------------------------------------------------------------------------

function showFieldHelp(name, code) {
  const f = fieldEntry(code, name);
  const help = f ? tr(f.h) : '';
  openSide(
    'ⓘ ' + esc(fieldLabel(code, name)),
    `<p class="mono">${esc(name)}</p>
    <p>${help ? esc(help) : L('Nessuna descrizione', 'No description')}</p>
    ${f && f.sap ? `<p>SAP: <span class="mono">${esc(f.sap)}</span></p>` : ''}
    <p><a id="fh-all">${U('all_help')}</a></p>`,
  );
  const all = $('#fh-all');
  if (all) all.addEventListener('click', () => toggleHelp());
}

// ---- login screen -----------------------------------------------------------------------------

async function renderLogin() {
  applyTheme();
  const themes = THEMES.map(
    ([id, title]) =>
      `<option value="${esc(id)}"${id === S.theme ? ' selected' : ''}>${tr(title)}</option>`,
  ).join('');
  const welcome = listOr(UI_WELCOME[S.lang], UI_WELCOME.it)
    .map((t) => `<li>${t}</li>`)
    .join('');
  document.body.innerHTML = `<div id="login"><div class="loginbox">
  <div class="lcol">
    <div class="brand">${logo(44)}
      <div><div class="pname">Zelbo</div><div class="muted">${U('tagline')}</div></div></div>
    <form id="lform" autocomplete="off" novalidate>
      <div class="lfields">
        <label class="field">${U('system_client')}<select id="lclient"></select></label>
        <label class="field">${U('language')}<select id="llang">
          <option value="it"${S.lang === 'it' ? ' selected' : ''}>Italiano</option>
          <option value="en"${S.lang === 'en' ? ' selected' : ''}>English</option></select></label>
        <label class="field">${U('user')}<input id="luser" autocomplete="username" spellcheck="false"></label>
        <label class="field">${U('password')}<input id="lpwd" type="password" autocomplete="current-password"></label>
      </div>
      <div class="cap">${U('demo_users')}</div>
      <div class="users" id="lusers"><span class="spinner"></span></div>
      <div class="row lbtns">
        <button class="btn pri" type="submit" id="llogon">${U('logon')}</button>
        <button class="btn ghost" type="button" id="lnew">✨ ${U('new_instance')}</button>
        <span class="grow"></span>
        <label class="row ltheme">${U('theme')}<select id="ltheme">${themes}</select></label>
      </div>
      <div class="msg E hidden" id="lerr"></div>
    </form>
    <p class="muted disclaimer">${U('disclaimer')}</p>
  </div>
  <div class="rcol">
    <h2>${U('welcome')}</h2><p>${U('welcome_text')}</p>
    <ul>${welcome}</ul>
    <p class="hint">${U('start_hint')}</p>
  </div></div></div>`;
  $('#lpwd').value = DEMO_PWD;

  $('#llang').addEventListener('change', (e) => {
    S.lang = e.target.value === 'en' ? 'en' : 'it';
    store.set('lang', S.lang);
    renderLogin();
  });
  $('#ltheme').addEventListener('change', (e) => {
    S.theme = e.target.value;
    store.set('theme', S.theme);
    applyTheme();
  });
  $('#lnew').addEventListener('click', () => renderWizard());
  $('#lform').addEventListener('submit', (e) => {
    e.preventDefault();
    logon();
  });
  $('#lclient').addEventListener('change', (e) => loadUsers(e.target.value));

  let clients = null;
  try {
    const r = await api('/api/clients');
    if (r && Array.isArray(r.clients) && r.clients.length) {
      clients = r.clients;
      S.mode = r.mode || 'local';
      if (r.version) S.version = r.version;
    }
  } catch (e) {
    // unreachable server: offer the demo client; the logon will say what is wrong
  }
  if (!clients) clients = [{ client: '100', name: 'DEMO' }];
  setupPwa();
  const select = $('#lclient');
  if (!select) return; // the screen was replaced while the list was loading
  if (!clients.some((c) => String(c.client) === S.client)) S.client = '100';
  select.innerHTML = clients
    .map((c) => {
      const n = String(c.client);
      return `<option value="${esc(n)}"${n === S.client ? ' selected' : ''}>${esc(n)} – ${esc(c.name)}</option>`;
    })
    .join('');
  loadUsers(S.client);
}

// Only the reply of the latest request may fill the list when the client is changed quickly.
let usersRequest = 0;

async function loadUsers(client) {
  S.client = String(client);
  store.set('client', S.client);
  const list = $('#lusers');
  if (!list) return;
  const mine = ++usersRequest;
  list.innerHTML = `<div class="muted"><span class="spinner"></span> ${U('loading_client')}</div>`;
  let r;
  try {
    r = await api('/api/users');
  } catch (e) {
    r = { error: String(e && e.message ? e.message : e) };
  }
  if (mine !== usersRequest || !$('#lusers')) return;
  if (!r || r.error || !Array.isArray(r.users)) {
    const text = r && r.error ? r.error : L('Elenco utenti non disponibile', 'User list not available');
    list.innerHTML = `<div class="msg E">${esc(text)}</div>`;
    return;
  }
  list.innerHTML = r.users
    .map(
      (u) => `<button type="button" class="u" data-id="${esc(u.id)}"><b class="mono">${esc(u.id)}</b>
        <span>${esc(u.desc || u.name)}</span></button>`,
    )
    .join('');
  const pick = (id) => {
    for (const b of $$('.u', list)) b.classList.toggle('on', b.dataset.id === id);
  };
  for (const b of $$('.u', list)) {
    b.addEventListener('click', () => {
      pick(b.dataset.id);
      $('#luser').value = b.dataset.id;
      $('#lpwd').value = DEMO_PWD;
    });
  }
  const field = $('#luser');
  if (!field.value) {
    field.value = 'STUDENT';
    pick('STUDENT');
  } else {
    pick(field.value.trim().toUpperCase());
  }
}

async function logon() {
  const box = $('#lerr');
  const button = $('#llogon');
  box.classList.add('hidden');
  button.disabled = true;
  S.user = { id: $('#luser').value.trim().toUpperCase() };
  S.pwd = $('#lpwd').value;
  let r;
  try {
    r = await api('/api/login', { method: 'POST' });
  } catch (e) {
    r = { error: String(e && e.message ? e.message : e) };
  }
  if (!r || r.error || !r.user) {
    S.user = null;
    S.pwd = '';
    button.disabled = false;
    box.textContent = r && r.error ? String(r.error) : U('login_failed');
    box.classList.remove('hidden');
    return;
  }
  keepLogin(r);
  await loadMeta();
  session.set({ u: S.user.id, p: S.pwd, c: S.client });
  renderShell();
  startRoute();
}

// After a logon: My Home for a bare address, else the page the address names.
function startRoute() {
  if (location.hash === '' || location.hash === '#' || location.hash === '#/') {
    location.hash = '#/home';
  } else {
    route();
  }
}

// ---- shell ----------------------------------------------------------------------------------

function renderShell() {
  applyTheme();
  if (closeMenu) closeMenu();
  const u = S.user;
  const mode =
    S.mode === 'local'
      ? '💻 ' + U('portable') + (S.version ? ' v' + esc(S.version) : '')
      : '☁ ' + U('online_demo');
  const spaces = SPACES.map(
    (sp) => `<button data-space="${esc(sp.id)}">${sp.icon} ${tr(sp)}</button>`,
  ).join('');
  document.body.innerHTML = `<div id="sysbar"><b>Zelbo</b>
  <span>${U('system')}: ZBQ · Client ${esc(S.client)} · ${esc(S.clientName)}</span>
  <span>${U('user')}: ${esc(u.id)}</span><span class="grow"></span>
  <span id="updslot"></span><span id="netslot">${S.offline ? '📴 ' + U('offline_mode') : ''}</span>
  <span id="modeslot">${mode}</span></div>
<header id="shell">
  <a class="logo" href="#/home">${logo(30)}Zelbo</a>
  <div id="search"><input id="q" type="search" placeholder="${U('search_ph')}" autocomplete="off" spellcheck="false">
    <div id="searchres" class="hidden"></div></div>
  <button class="icon" id="bhelp" title="${U('help')} (F1)">?</button>
  <button class="icon" id="btutor" title="${U('tutor')}">💬</button>
  <button class="icon" id="blang">${esc(S.lang.toUpperCase())}</button>
  <button id="avatar" title="${esc(u.name)}">${esc(String(u.id).slice(0, 2))}</button>
</header>
<nav id="spaces">${spaces}</nav>
<main id="main"></main>
<div id="fab"><button class="h" title="${U('help')} (F1)">?</button><button class="t" title="${U('tutor')}">💬</button></div>
<aside class="side" id="side"><div class="side-h"><b id="side-t"></b><span class="grow"></span>
  <button class="btn ghost small" id="side-x" title="✕">✕</button></div>
  <div class="side-b" id="side-b"></div><div class="side-f" id="side-f"></div></aside>`;

  $('#bhelp').addEventListener('click', () => toggleHelp());
  $('#fab .h').addEventListener('click', () => toggleHelp());
  $('#btutor').addEventListener('click', () => openTutor());
  $('#fab .t').addEventListener('click', () => openTutor());
  $('#blang').addEventListener('click', switchLang);
  $('#avatar').addEventListener('click', userMenu);
  $('#side-x').addEventListener('click', closeSide);
  for (const b of $$('#spaces button')) {
    b.addEventListener('click', () => {
      location.hash = b.dataset.space === 'home' ? '#/home' : '#/space/' + b.dataset.space;
    });
  }
  setupSearch();
  checkUpdate();
}

function openSide(title, html, wide, footer) {
  const side = $('#side');
  if (!side) return;
  $('#side-t').innerHTML = title;
  $('#side-b').innerHTML = html;
  $('#side-f').innerHTML = footer || '';
  side.classList.toggle('wide', !!wide);
  side.classList.add('open');
}

function closeSide() {
  const side = $('#side');
  if (side) side.classList.remove('open');
}

async function switchLang() {
  S.lang = S.lang === 'en' ? 'it' : 'en';
  store.set('lang', S.lang);
  await loadMeta();
  renderShell();
  route();
}

function setTheme(id) {
  S.theme = id;
  store.set('theme', id);
  applyTheme();
  route();
}

function logout() {
  S.user = null;
  S.pwd = '';
  S.meta = null;
  S.tx = Object.create(null);
  session.drop();
  history.replaceState(null, '', location.pathname + location.search);
  renderLogin();
}

// Closes the open user menu, if any; set while one is open.
let closeMenu = null;

function userMenu() {
  if (closeMenu) {
    closeMenu();
    return;
  }
  const u = S.user;
  const themes = THEMES.map(
    ([id, title]) =>
      `<button class="mi" data-theme-id="${esc(id)}">${id === S.theme ? '✔ ' : ''}🎨 ${tr(title)}</button>`,
  ).join('');
  const menu = document.createElement('div');
  menu.className = 'menu';
  menu.innerHTML = `<div class="mh"><b>${esc(u.name)}</b><div class="muted">${esc(listOr(u.roles, []).join(', '))}</div></div>
    <hr>${themes}<hr>
    <button class="mi" data-go="#/learn">🎓 ${U('learning')}</button>
    <button class="mi" data-go="#/api">🔌 ${U('api_explorer')}</button>
    <button class="mi" data-go="#/se16">🗄 SE16N</button>
    <button class="mi" data-go="#/learn/about">ℹ ${U('about')}</button>
    <hr><button class="mi" data-act="logout">⏻ ${U('logout')}</button>`;
  document.body.appendChild(menu);
  // A press on the avatar is left to its click, which closes the menu as a toggle.
  const outside = (e) => {
    if (!menu.contains(e.target) && !e.target.closest('#avatar')) closeMenu();
  };
  closeMenu = () => {
    menu.remove();
    document.removeEventListener('mousedown', outside);
    closeMenu = null;
  };
  // The press that opened the menu must not close it again.
  setTimeout(() => {
    if (closeMenu) document.addEventListener('mousedown', outside);
  }, 0);
  for (const b of $$('.mi', menu)) {
    b.addEventListener('click', () => {
      closeMenu();
      if (b.dataset.themeId) setTheme(b.dataset.themeId);
      else if (b.dataset.go) location.hash = b.dataset.go;
      else if (b.dataset.act === 'logout') logout();
    });
  }
}

// ---- search and command field -------------------------------------------------------------------

function setupSearch() {
  const field = $('#q');
  const list = $('#searchres');
  let hits = [];
  let sel = 0;
  const bare = () => field.value.trim().replace(/^\/[no]/i, '');
  const hide = () => list.classList.add('hidden');
  const draw = () => {
    list.innerHTML = hits.length
      ? hits
          .map((h, i) => `<div class="sr${i === sel ? ' on' : ''}" data-i="${i}">${h.html}</div>`)
          .join('')
      : `<div class="sr muted">${U('no_results')}</div>`;
    list.classList.remove('hidden');
  };
  const act = (hit) => {
    field.value = '';
    hits = [];
    hide();
    if (hit.link) location.hash = hit.link;
    else if (hit.proc) openProcess(hit.proc, hit.tx);
  };

  field.addEventListener('input', () => {
    const value = bare();
    if (!value) {
      hits = [];
      hide();
      return;
    }
    const q = norm(value);
    hits = listOr(S.meta && S.meta.tx, [])
      .filter((t) => norm(t.code).includes(q) || norm(tr(t.title)).includes(q))
      .slice(0, 10)
      .map((t) => ({
        link: '#/tx/' + t.code,
        html: `<b class="mono">${esc(t.code)}</b> ${esc(tr(t.title))} <span class="muted">${esc(t.module)}</span>`,
      }));
    for (const h of listOr(searchKB(value, 4), [])) {
      if (!h.link && !h.proc) continue;
      hits.push({
        link: h.link,
        proc: h.proc,
        tx: h.tx,
        html: `📖 ${esc(h.title)} <span class="muted">${esc(h.kind)}</span>`,
      });
    }
    sel = 0;
    draw();
  });
  field.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (!hits.length) return;
      e.preventDefault();
      sel = (sel + (e.key === 'ArrowDown' ? 1 : hits.length - 1)) % hits.length;
      draw();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      // A typed code wins over whatever is selected, as on a command line.
      const code = bare().toUpperCase();
      if (code && S.tx[code]) {
        field.value = '';
        hits = [];
        hide();
        location.hash = '#/tx/' + code;
      } else if (hits[sel]) {
        act(hits[sel]);
      }
      field.blur();
    }
  });
  list.addEventListener('mousedown', (e) => {
    const row = e.target.closest('.sr[data-i]');
    if (!row) return;
    e.preventDefault();
    const hit = hits[Number(row.dataset.i)];
    if (hit) act(hit);
  });
  // Late enough for a click on an entry to count; a field that has the focus again keeps its list.
  field.addEventListener('blur', () =>
    setTimeout(() => {
      if (document.activeElement !== field) hide();
    }, 150),
  );
}

// ---- router ---------------------------------------------------------------------------------

// First segment of the hash -> page; `rest` holds the further segments.
const ROUTES = {
  home: (main) => pageHome(main),
  space: (main, rest) => pageSpace(main, rest[0]),
  tx: (main, rest) => pageTx(main, rest[0], rest.slice(1).join('/')),
  doc: (main, rest) => pageDoc(main, rest[0], rest.slice(1).join('/')),
  api: (main, rest) => pageApi(main, rest.join('/')),
  se16: (main, rest) => pageSe16(main, rest[0]),
  learn: (main, rest) => pageLearn(main, rest[0]),
  quiz: (main, rest) => pageQuiz(main, rest[0]),
  certs: (main) => pageCerts(main),
  proc: async (main, rest) => {
    await pageHome(main);
    openProcess(rest[0]);
  },
};

// The spaces-bar button that stands for a page.
const ROUTE_SPACE = { home: 'home', learn: 'learn', quiz: 'learn', certs: 'learn', api: 'tools', se16: 'tools' };

// The hash without "#/", decoded first and then split, so that an encoded slash separates
// segments too.
function hashSegments() {
  const raw = location.hash.replace(/^#\/?/, '');
  let path = raw;
  try {
    path = decodeURIComponent(raw);
  } catch (e) {
    // a malformed escape: take the text as it stands
  }
  const [first, ...rest] = path.split('/');
  return { first: first || 'home', rest };
}

async function route() {
  if (!S.user) return;
  const main = $('#main');
  if (!main) return;
  closeSide();
  clearHelp();
  closeDd();
  const { first, rest } = hashSegments();
  const space = first === 'space' ? rest[0] : ROUTE_SPACE[first];
  for (const b of $$('#spaces button')) b.classList.toggle('on', b.dataset.space === space);
  main.innerHTML = '<span class="spinner"></span>';
  window.scrollTo(0, 0);
  try {
    if (Object.prototype.hasOwnProperty.call(ROUTES, first)) await ROUTES[first](main, rest);
    else main.innerHTML = '<div class="page"><h1>404</h1></div>';
  } catch (e) {
    main.innerHTML = `<div class="msg E"><pre class="mono">${esc(e && (e.stack || e.message) ? e.stack || e.message : e)}</pre></div>`;
  }
}

// ---- start ----------------------------------------------------------------------------------

document.addEventListener('keydown', (e) => {
  if (!S.user) return;
  if (e.key === 'F1') {
    e.preventDefault();
    toggleHelp();
  } else if (e.key === 'Escape') {
    closeSide();
    clearHelp();
  }
});
window.addEventListener('hashchange', () => route());

async function boot() {
  applyTheme();
  const saved = session.get();
  if (saved) {
    try {
      S.client = saved.c;
      S.user = { id: saved.u };
      S.pwd = saved.p;
      const r = await api('/api/login', { method: 'POST' });
      if (r && !r.error && r.user) {
        keepLogin(r);
        let c = {};
        try {
          c = (await api('/api/clients')) || {};
        } catch (e) {
          // the mode stays "local"
        }
        if (c.mode) S.mode = c.mode;
        if (c.version) S.version = c.version;
        setupPwa();
        await loadMeta();
        renderShell();
        startRoute();
        return;
      }
    } catch (e) {
      // the server is unreachable: log on again from the login screen
    }
    S.user = null;
    S.pwd = '';
  }
  renderLogin();
}

boot();
