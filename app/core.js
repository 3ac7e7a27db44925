'use strict';
// The shared core of the web client: the small helpers every screen uses, the global state S,
// the browser storage and the one door to the JSON API. It draws no screen (a toast aside) and
// calls nothing of the other files: only the browser, the markup tag of markup.js and the
// constants of the content scripts (UI, THEMES, ...), which the page loads before it. Every later
// file may call all of it.
//
// The web client is plain classic scripts that share one global scope, loaded in the order of
// index.html: the markup tag, the content scripts, this core, the result tables, the transaction
// screen, the login screen, the shell with its router, one file per further screen, and app.js
// last, which starts the application. There is no framework: every screen is markup written into
// the page, and its handlers are attached right after by selecting the new elements. Two rules
// hold everywhere:
// - markup is made by html`…` (markup.js) alone, which escapes every value it holds, whatever its
//   source: a text of the server or of the user goes into the page as text;
// - the password lives in memory (S.pwd) and, for reloads of the same tab, in session storage;
//   never in local storage, a URL or the console.
// The server keeps no session: every request carries Basic credentials, the language and the
// client again.
//
// Top-level names of every file share that one scope: a const or let whose name another file
// declares too stops the later file from loading at all, so each file keeps few of them.

// The password of the seeded demo users, pre-filled at logon. It must equal the server's initial
// password setting, which the texts demo_users, wz_users_note and api_intro also name.
const DEMO_PWD = 'Quartio6';
const DEFAULT_FAVS = ['FB50', 'FB60', 'VA01', 'ME21N', 'MIGO', 'F.01'];
const RECENT_MAX = 12;
const SESSION_KEY = 'zelbo.session';

// ---- small shared functions ---------------------------------------------------------------

const $ = (sel, root) => (root || document).querySelector(sel);
const $$ = (sel, root) => Array.from((root || document).querySelectorAll(sel));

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

// One formatter per number of decimals: making one costs more than formatting, and a table of
// thousands of amounts formats each through here.
const NUMBER_FORMATS = new Map();

// `v` with `decimals` decimals (at most `most`, dropping trailing zeros down to `decimals`),
// grouped by threes however few digits it has: "1.234,56" in Italian, "1,234.56" in English. The
// browser's Italian format leaves four-digit numbers ungrouped, so every language is formatted
// the English way and Italian swaps the two marks: one form per language, as the server writes.
// A value that rounds to zero has no sign: a balance that nets out is 0,00, never -0,00.
function nf(v, decimals = 2, most = decimals) {
  if (v == null || v === '') return '';
  const n = Number(v);
  if (!Number.isFinite(n)) return String(v);
  const key = decimals + '/' + most;
  let format = NUMBER_FORMATS.get(key);
  if (!format) {
    format = new Intl.NumberFormat('en-US', {
      minimumFractionDigits: decimals,
      maximumFractionDigits: most,
      signDisplay: 'negative',
    });
    NUMBER_FORMATS.set(key, format);
  }
  const text = format.format(n);
  return S.lang === 'en' ? text : text.replace(/[.,]/g, (m) => (m === '.' ? ',' : '.'));
}

// The program's clock is UTC plus one fixed hour, and its today is the date of that clock; the
// page's today is the same, never the browser's UTC date, which from 23:00 to midnight UTC is the
// day before (on 31 December, the year before). The exported collection adds the same hour.
const PROGRAM_CLOCK_AHEAD_MS = 3600000;

function today() {
  return new Date(Date.now() + PROGRAM_CLOCK_AHEAD_MS).toISOString().slice(0, 10);
}

// Marks a button as busy while what it started is under way, or no longer. A busy button stays
// enabled to the browser, which would take the focus from a disabled one and leave it on the
// body: it is drawn and told to screen readers as unavailable, and its handler passes presses by
// while isBusy holds.
function setBusy(button, on) {
  if (!button) return;
  if (on) button.setAttribute('aria-disabled', 'true');
  else button.removeAttribute('aria-disabled');
}

function isBusy(button) {
  return !!button && button.getAttribute('aria-disabled') === 'true';
}

// A short word at the foot of the page, gone after `ms` or when clicked.
function toast(text, ms = 2600) {
  const t = document.createElement('div');
  t.className = 'toast';
  t.textContent = text;
  t.addEventListener('click', () => t.remove());
  document.body.appendChild(t);
  setTimeout(() => t.remove(), ms);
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
    } catch {
      return def;
    }
  },
  set(key, value) {
    try {
      localStorage.setItem('zelbo.' + key, JSON.stringify(value));
    } catch {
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
    } catch {
      return null;
    }
  },
  set(v) {
    try {
      sessionStorage.setItem(SESSION_KEY, JSON.stringify(v));
    } catch {
      // without session storage a reload shows the login screen
    }
  },
  drop() {
    try {
      sessionStorage.removeItem(SESSION_KEY);
    } catch {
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

// A text of the server in the interface language: the server joins the two texts of a pair with
// one "/" ("Conto/Account", "Studente / Student"); any other text is one term and stays whole.
function langPart(text) {
  const s = String(text == null ? '' : text);
  const parts = s.split('/');
  return parts.length === 2 ? parts[S.lang === 'en' ? 1 : 0].trim() : s;
}

function listOr(value, fallback) {
  return Array.isArray(value) ? value : fallback;
}

// A member of one of our own tables, never one inherited from Object (a field named
// "constructor" has no entry).
function own(table, key) {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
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
  pageVersion: null, // the program's version on the first reply the page had
  // The instance of the client the tab logged on to, and why the tab had to log on again.
  instance: null,
  notice: null,
};

// ---- API access -----------------------------------------------------------------------------

// The error of a request that got no reply at all: the program is not running (stopped, or not
// yet started again after an update). It is said as an error of the interface language, with
// what to do; `unreachable` tells it from a fault of the page.
function unreachableError() {
  const e = new Error(
    L(
      'Il programma Zelbo non risponde: avvialo di nuovo (o attendi che riparta) e ricarica la pagina.',
      'The Zelbo program does not answer: start it again (or wait for it to restart) and reload the page.',
    ),
  );
  e.unreachable = true;
  return e;
}

// What `promise` of the network gives, or unreachableError() when no reply came.
function replied(promise) {
  return promise.catch(() => {
    throw unreachableError();
  });
}

// A client deleted and created again under its number has the same users with the same password,
// so credentials alone cannot tell a tab that it now talks to another client. Every reply from a
// client names the client's instance in this header; the tab keeps the one its logon answered
// with and names it in every request, which the server refuses when the client's instance is
// another (409). The tab then leaves for the login screen, which says why, before it sends
// anything more.
const INSTANCE_HEADER = 'x-zb-instance';
const NOTICE_HEADER = 'x-zb-notice';
const NOTICE_MS = 60000;

// The one way screens call the JSON API. The reply is the parsed JSON whatever the HTTP status
// (the server's errors are objects with "error"), or {error, status} for a body that is not
// JSON; only a request that got no reply rejects, with unreachableError().
//
// Every reply names the version of the program that sent it. A page whose scripts came from
// another version (the program was updated from another tab) reloads on the first reply that
// says so, rather than run its old scripts beside the new program.
async function api(path, opt = {}) {
  const headers = new Headers();
  headers.set('x-zb-lang', S.lang);
  headers.set('sap-client', S.client);
  if (S.user) headers.set('authorization', 'Basic ' + b64(S.user.id + ':' + S.pwd));
  if (S.user && S.instance) headers.set(INSTANCE_HEADER, S.instance);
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
  const res = await replied(fetch(url, { method, headers, body, credentials: 'omit' }));
  const version = res.headers.get('x-zb-program-version');
  if (version) {
    if (!S.pageVersion) S.pageVersion = version;
    if (version !== S.pageVersion) {
      location.reload();
      return new Promise(() => {});
    }
  }
  // What the server has to tell the users of the client (a file it set aside, and where) comes
  // once, with the next reply from the client, and stays for a minute or until it is clicked.
  const notice = res.headers.get(NOTICE_HEADER);
  if (notice) toast(decodeURIComponent(notice), NOTICE_MS);
  const instance = res.headers.get(INSTANCE_HEADER);
  const replaced = S.user && S.instance && instance && instance !== S.instance;
  // The first reply of a logon names the instance the tab works in from then on.
  if (S.user && !S.instance && instance && res.ok) S.instance = instance;
  if (opt.raw && !replaced) return res;
  const text = await replied(res.text());
  let reply;
  try {
    reply = JSON.parse(text);
  } catch {
    reply = { error: text || res.statusText, status: res.status };
  }
  if (replaced) {
    const why = reply && typeof reply.error === 'string' ? reply.error : '';
    leaveReplacedClient(
      why ||
        L(
          'Il client è stato ricreato dopo l\'accesso: accedere di nuovo.',
          'The client was created again since you logged on: log on again.',
        ),
    );
    return { error: S.notice, status: res.status };
  }
  return reply;
}

// Forgets the logon to a client that is no longer the one the tab logged on to; the login screen
// (login.js) listens for the event and says why.
function leaveReplacedClient(why) {
  S.user = null;
  S.pwd = '';
  S.instance = null;
  S.meta = null;
  S.tx = Object.create(null);
  S.notice = why;
  session.drop();
  window.dispatchEvent(new Event('zelbo:client-replaced'));
}

async function loadMeta() {
  const meta = await api('/api/meta');
  S.meta = meta && !meta.error ? meta : null;
  S.tx = Object.create(null);
  for (const t of listOr(S.meta && S.meta.tx, [])) S.tx[t.code] = t;
}

// The logged-on user's name in the interface language (the demo users' names are pairs), or the
// id when the user has no name.
function userName() {
  const u = S.user || {};
  return langPart(u.name) || String(u.id == null ? '' : u.id);
}

function keepLogin(reply) {
  S.user = reply.user;
  S.companies = reply.companies;
  S.clientName = reply.client_name;
  S.serverToday = reply.today;
}

// The product logo, the icon the landing page and the manifest show too.
function logo(size) {
  return html`<img src="../icon.svg" width="${size}" height="${size}" alt="">`;
}

function applyTheme() {
  document.documentElement.dataset.theme = S.theme;
  document.documentElement.lang = S.lang;
}
