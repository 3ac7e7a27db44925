'use strict';
// The start of the web client, loaded last: the keys that belong to the whole application, and
// boot, which logs on again from the tab's saved logon or draws the login screen. Calls every
// other file.

// ---- start ----------------------------------------------------------------------------------

document.addEventListener('keydown', (e) => {
  if (!S.user) return;
  if (e.key === 'F1') {
    e.preventDefault();
    toggleHelp();
  } else if (e.key === 'Escape' && !closeMenu) {
    // An open user menu takes its Escape itself.
    dismissSide();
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
      S.instance = typeof saved.i === 'string' ? saved.i : null;
      const r = await api('/api/login', { method: 'POST' });
      if (r && !r.error && r.user) {
        keepLogin(r);
        let c = {};
        try {
          c = (await api('/api/clients')) || {};
        } catch {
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
    } catch {
      // the server is unreachable: log on again from the login screen
    }
    S.user = null;
    S.pwd = '';
    S.instance = null;
  }
  // A saved logon to a client that was created again has drawn the login screen already.
  if (!$('#login')) renderLogin();
}

boot();
