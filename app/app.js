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

// The product logo; until the icon is there, an empty space of its size rather than a broken image.
function logo(size) {
  return `<img src="../icon.svg" width="${size}" height="${size}" alt="" onerror="this.style.visibility='hidden'">`;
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
function pageTx(main, code) {
  const c = String(code || '').toUpperCase();
  const t = S.tx[c];
  notAvailable(main, esc(t ? c + ' – ' + tr(t.title) : c));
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
function openTutor() {
  sideNotAvailable('💬 ' + U('tutor'));
}
// The knowledge search: a list of hits {title, kind, link or proc, tx}, best first.
function searchKB() {
  return [];
}
function renderWizard() {
  applyTheme();
  document.body.innerHTML = `<div id="login"><div class="loginbox single">
    <div class="lcol"><div class="row"><h2 class="grow">✨ ${U('new_instance')}</h2>
    <button class="btn ghost" id="wz-close">✕</button></div>
    <p class="muted">${L('Non ancora disponibile.', 'Not available yet.')}</p></div></div></div>`;
  $('#wz-close').addEventListener('click', renderLogin);
}
function checkUpdate() {}
function setupPwa() {}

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
