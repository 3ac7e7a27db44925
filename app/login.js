'use strict';
// The login screen: client, language, user and password, the demo users of the chosen client and
// the theme; a logon draws the shell and routes the address. Owns the whole page while no user is
// logged on. Calls the shared core (core.js), the shell and router (renderShell, route of
// shell.js), the client wizard (renderWizard, wizard.js) and setupPwa (pwa.js).

async function renderLogin() {
  applyTheme();
  const themes = THEMES.map(
    ([id, title]) => html`<option value="${id}"${id === S.theme && ' selected'}>${tr(title)}</option>`,
  );
  const welcome = listOr(UI_WELCOME[S.lang], UI_WELCOME.it).map((t) => html`<li>${t}</li>`);
  document.body.innerHTML = html`<main id="login"><div class="loginbox">
  <div class="lcol">
    <div class="brand">${logo(44)}
      <div><h1 class="pname">Zelbo</h1><div class="muted">${U('tagline')}</div></div></div>
    <form id="lform" autocomplete="off" novalidate>
      <div class="lfields">
        <label class="field">${U('system_client')}<select id="lclient"></select></label>
        <label class="field">${U('language')}<select id="llang">
          <option value="it"${S.lang === 'it' && ' selected'}>Italiano</option>
          <option value="en"${S.lang === 'en' && ' selected'}>English</option></select></label>
        <label class="field">${U('user')}<input id="luser" autocomplete="username" spellcheck="false"></label>
        <label class="field">${U('password')}<input id="lpwd" type="password" autocomplete="current-password"></label>
      </div>
      <div class="msg E hidden" id="lbroken"></div>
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
  </div></div></main>`;
  $('#lpwd').value = DEMO_PWD;
  if (S.notice) {
    $('#lerr').textContent = S.notice;
    $('#lerr').classList.remove('hidden');
  }

  $('#llang').addEventListener('change', (e) => {
    S.lang = e.target.value === 'en' ? 'en' : 'it';
    store.set('lang', S.lang);
    renderLogin();
    // The screen is drawn anew in the other language; the keys stay on the language's choice.
    $('#llang').focus();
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
  } catch {
    // unreachable server: offer the demo client; the logon will say what is wrong
  }
  if (!clients) clients = [{ client: '100', name: 'DEMO' }];
  setupPwa();
  const select = $('#lclient');
  if (!select) return; // the screen was replaced while the list was loading
  // A client whose files cannot be read is listed, not offered: the reason says which file and
  // what to do.
  const openable = (c) => !c.problem;
  if (!clients.some((c) => String(c.client) === S.client && openable(c))) {
    const first = clients.find(openable);
    S.client = first ? String(first.client) : '100';
  }
  select.innerHTML = html`${clients.map((c) => {
    const n = String(c.client);
    const shut = !openable(c);
    const note = shut && html` – ⛔ ${L('non apribile', 'cannot be opened')}`;
    return html`<option value="${n}"${n === S.client && ' selected'}${shut && html` disabled title="${c.reason || ''}"`}>${n} – ${c.name}${note}</option>`;
  })}`;
  const broken = clients.filter((c) => !openable(c));
  const box = $('#lbroken');
  if (box && broken.length) {
    box.innerHTML = html`${broken.map((c) => html`<div>⛔ ${String(c.client)}: ${c.reason || ''}</div>`)}`;
    box.classList.remove('hidden');
  }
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
  list.innerHTML = html`<div class="muted"><span class="spinner"></span> ${U('loading_client')}</div>`;
  let r;
  try {
    r = await api('/api/users');
  } catch (e) {
    r = { error: String(e && e.message ? e.message : e) };
  }
  if (mine !== usersRequest || !$('#lusers')) return;
  if (!r || r.error || !Array.isArray(r.users)) {
    const text = r && r.error ? r.error : L('Elenco utenti non disponibile', 'User list not available');
    list.innerHTML = html`<div class="msg E">${text}</div>`;
    return;
  }
  list.innerHTML = html`${r.users.map(
    (u) => html`<button type="button" class="u" data-id="${u.id}"><b class="mono">${u.id}</b>
        <span>${u.desc || u.name}</span></button>`,
  )}`;
  const pick = (id) => {
    for (const b of $$('.u', list)) b.classList.toggle('on', b.dataset.id === id);
  };
  for (const b of $$('.u', list)) {
    b.addEventListener('click', () => {
      pick(b.dataset.id);
      $('#luser').value = b.dataset.id;
      $('#lpwd').value = DEMO_PWD;
  if (S.notice) {
    $('#lerr').textContent = S.notice;
    $('#lerr').classList.remove('hidden');
  }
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
  if (isBusy(button)) return;
  box.classList.add('hidden');
  setBusy(button, true);
  S.user = { id: $('#luser').value.trim().toUpperCase() };
  S.pwd = $('#lpwd').value;
  S.instance = null;
  let r;
  try {
    r = await api('/api/login', { method: 'POST' });
  } catch (e) {
    r = { error: String(e && e.message ? e.message : e) };
  }
  if (!r || r.error || !r.user) {
    S.user = null;
    S.pwd = '';
    S.instance = null;
    setBusy(button, false);
    box.textContent = r && r.error ? String(r.error) : U('login_failed');
    box.classList.remove('hidden');
    return;
  }
  keepLogin(r);
  S.notice = null;
  await loadMeta();
  session.set({ u: S.user.id, p: S.pwd, c: S.client, i: S.instance });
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

// A reply from another instance of the client than the one the tab logged on to ends the logon
// (core.js): the login screen says why, unless it is already shown, which then says it itself.
window.addEventListener('zelbo:client-replaced', () => {
  if (!$('#login')) renderLogin();
});
