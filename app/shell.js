'use strict';
// The shell around every page once a user is logged on: the system bar, the shell bar with the
// search and command field, the spaces bar, the main area, the floating buttons, the side panel
// and the user menu; the language and theme switches; and the router, which draws the page of the
// location hash into the main area.
//
// Calls the shared core (core.js), the login screen (renderLogin, at logout), closeDd of the
// transaction screen, the update check (checkUpdate, update.js), and by name the pages of the
// route table and the functions of the help panel, tutor and process diagrams; each of those
// stands in until its file is there (app.js).

function renderShell() {
  applyTheme();
  if (closeMenu) closeMenu();
  const u = S.user;
  const mode =
    S.mode === 'local'
      ? '💻 ' + U('portable') + (S.version ? ' v' + S.version : '')
      : '☁ ' + U('online_demo');
  const spaces = SPACES.map((sp) => html`<button data-space="${sp.id}">${sp.icon} ${tr(sp)}</button>`);
  document.body.innerHTML = html`<section id="sysbar" aria-label="${U('system')}"><b>Zelbo</b>
  <span>${U('system')}: ZBQ · Client ${S.client} · ${S.clientName}</span>
  <span>${U('user')}: ${u.id}</span><span class="grow"></span>
  <span id="updslot"></span><span id="netslot">${S.offline ? '📴 ' + U('offline_mode') : ''}</span>
  <span id="modeslot">${mode}</span></section>
<header id="shell">
  <a class="logo" href="#/home">${logo(30)}Zelbo</a>
  <div id="search"><input id="q" type="search" placeholder="${U('search_ph')}" aria-label="${U('search_ph')}" autocomplete="off" spellcheck="false">
    <div id="searchres" class="hidden"></div></div>
  <button class="icon" id="bhelp" title="${U('help')} (F1)">?</button>
  <button class="icon" id="btutor" title="${U('tutor')}">💬</button>
  <button class="icon" id="blang">${S.lang.toUpperCase()}</button>
  <button id="avatar" title="${userName()}">${String(u.id).slice(0, 2)}</button>
</header>
<nav id="spaces" aria-label="${U('spaces')}">${spaces}</nav>
<main id="main"></main>
<aside id="fab" aria-label="${U('help')}"><button class="h" title="${U('help')} (F1)">?</button><button class="t" title="${U('tutor')}">💬</button></aside>
<aside class="side" id="side" aria-labelledby="side-t"><div class="side-h"><h2 id="side-t" tabindex="-1"></h2><span class="grow"></span>
  <button class="btn ghost small" id="side-x" title="✕">✕</button></div>
  <div class="side-b" id="side-b"></div><div class="side-f" id="side-f"></div></aside>`;

  $('#bhelp').addEventListener('click', () => toggleHelp());
  $('#fab .h').addEventListener('click', () => toggleHelp());
  $('#btutor').addEventListener('click', () => openTutor());
  $('#fab .t').addEventListener('click', () => openTutor());
  $('#blang').addEventListener('click', switchLang);
  $('#avatar').addEventListener('click', userMenu);
  $('#side-x').addEventListener('click', dismissSide);
  for (const b of $$('#spaces button')) {
    b.addEventListener('click', () => {
      location.hash = b.dataset.space === 'home' ? '#/home' : '#/space/' + b.dataset.space;
    });
  }
  setupSearch();
  checkUpdate();
}

// The control that had the focus when the side panel opened, which gets it back when the user
// dismisses the panel, so that the keyboard goes on from where it was.
let sideOpener = null;

// The panel's title is text; its body and footer are markup (html`…`).
function openSide(title, body, wide, footer) {
  const side = $('#side');
  if (!side) return;
  if (!side.classList.contains('open')) {
    const at = document.activeElement;
    sideOpener = at && at !== document.body && !side.contains(at) ? at : null;
  }
  $('#side-t').textContent = title;
  $('#side-b').innerHTML = html`${body}`;
  $('#side-f').innerHTML = html`${footer}`;
  side.classList.toggle('wide', !!wide);
  side.classList.add('open');
}

function closeSide() {
  const side = $('#side');
  if (side) side.classList.remove('open');
}

// Closes the panel and the help overlay at the user's word (Escape, ✕, F1 again), and gives the
// focus back to the control that opened the panel: a closed panel is hidden, and the focus inside
// it would fall to the top of the page.
function dismissSide() {
  const back = sideOpener;
  sideOpener = null;
  clearHelp();
  closeSide();
  if (back && back.isConnected) back.focus();
}

// Moves the focus into the open panel, onto its title.
function focusSide() {
  const title = $('#side-t');
  if (title) title.focus();
}

async function switchLang() {
  S.lang = S.lang === 'en' ? 'it' : 'en';
  store.set('lang', S.lang);
  await loadMeta();
  renderShell();
  // The shell is drawn anew; the keyboard stays on the button that was pressed.
  $('#blang').focus();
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
  S.instance = null;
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
      html`<button class="mi" data-theme-id="${id}">${id === S.theme ? '✔ ' : ''}🎨 ${tr(title)}</button>`,
  );
  // A region of its own: it opens at the end of the page, outside the shell's other landmarks.
  const menu = document.createElement('section');
  menu.className = 'menu';
  menu.setAttribute('aria-label', L('Menu utente', 'User menu'));
  menu.innerHTML = html`<div class="mh"><b>${userName()}</b><div class="muted">${listOr(u.roles, []).join(', ')}</div></div>
    <hr>${themes}<hr>
    <button class="mi" data-go="#/learn">🎓 ${U('learning')}</button>
    <button class="mi" data-go="#/api">🔌 ${U('api_explorer')}</button>
    <button class="mi" data-go="#/se16">🗄 SE16N</button>
    <button class="mi" data-go="#/learn/about">ℹ ${U('about')}</button>
    <hr><button class="mi" data-act="logout">⏻ ${U('logout')}</button>`;
  document.body.appendChild(menu);
  // The menu opens at the end of the page: the focus goes to its first entry, Tab and Shift+Tab go
  // round its entries, and Escape closes it and returns to the avatar.
  const items = $$('.mi', menu);
  items[0].focus();
  menu.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab') return;
    const at = items.indexOf(document.activeElement);
    const next = e.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : (at + 1) % items.length;
    e.preventDefault();
    items[next].focus();
  });
  // A press on the avatar is left to its click, which closes the menu as a toggle.
  const outside = (e) => {
    if (!menu.contains(e.target) && !e.target.closest('#avatar')) closeMenu();
  };
  const escape = (e) => {
    if (e.key !== 'Escape') return;
    closeMenu();
    const avatar = $('#avatar');
    if (avatar) avatar.focus();
  };
  closeMenu = () => {
    menu.remove();
    document.removeEventListener('mousedown', outside);
    document.removeEventListener('keydown', escape);
    closeMenu = null;
  };
  // Listened to at once: the menu opens on a click, after the press that made it, and a press on
  // the avatar is passed over. A listener added later (a timer) missed a press that came quickly,
  // since the browser handles input before timers.
  document.addEventListener('keydown', escape);
  document.addEventListener('mousedown', outside);
  for (const b of items) {
    b.addEventListener('click', () => {
      closeMenu();
      if (b.dataset.themeId) {
        // The entry leaves with the menu; the keys go back to the avatar that opened it.
        setTheme(b.dataset.themeId);
        const avatar = $('#avatar');
        if (avatar) avatar.focus();
      } else if (b.dataset.go && location.hash === b.dataset.go) {
        // The page is already shown: nothing is drawn anew to take the keys.
        $('#avatar').focus();
      } else if (b.dataset.go) {
        location.hash = b.dataset.go;
      } else if (b.dataset.act === 'logout') {
        logout();
      }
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
    list.innerHTML = html`${
      hits.length
        ? hits.map((h, i) => html`<div class="sr${i === sel ? ' on' : ''}" data-i="${i}">${h.html}</div>`)
        : html`<div class="sr muted">${U('no_results')}</div>`
    }`;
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
        html: html`<b class="mono">${t.code}</b> ${tr(t.title)} <span class="muted">${t.module}</span>`,
      }));
    for (const h of listOr(searchKB(value, 4), [])) {
      if (!h.link && !h.proc) continue;
      hits.push({
        link: h.link,
        proc: h.proc,
        tx: h.tx,
        html: html`📖 ${h.title} <span class="muted">${h.kind}</span>`,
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

// First segment of the hash -> page; `rest` holds the further segments. Each page is the global
// function of its screen's file, called by name when the route is taken, so a new screen needs no
// change here (until its file is loaded, the stand-in of app.js answers).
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
  } catch {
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
  main.innerHTML = html`<span class="spinner"></span>`;
  window.scrollTo(0, 0);
  try {
    if (Object.prototype.hasOwnProperty.call(ROUTES, first)) await ROUTES[first](main, rest);
    else main.innerHTML = html`<div class="page"><h1>404</h1></div>`;
  } catch (e) {
    // A page that got no reply says so in words; any other failure is a fault of the page, shown
    // whole for whoever mends it.
    if (e && e.unreachable) main.innerHTML = html`<div class="msg E" role="alert">⛔ ${e.message}</div>`;
    else main.innerHTML = html`<div class="msg E"><pre class="mono">${e && (e.stack || e.message) ? e.stack || e.message : e}</pre></div>`;
  }
  focusPage(main);
}

// A page drawn in place of another takes away the control that led to it (a link, a tile, a menu
// entry, the command field that lets go of the keys), and the focus falls to the body: the next
// Tab would start wherever the browser last had its place, the rows of a report's result as like
// as not. The focus then goes to the page's title, so that a screen reader says where the user is
// and Tab goes on from the top of the page: a transaction's selection before its result. A focus
// that is still on a control (the language button, the spaces bar) stays where it is.
function focusPage(main) {
  const at = document.activeElement;
  if (at && at !== document.body && at.isConnected) return;
  const title = $$('h1', main).find((h) => h.getClientRects().length > 0);
  const target = title || main;
  target.setAttribute('tabindex', '-1');
  target.focus({ preventScroll: true });
}
