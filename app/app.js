'use strict';
// The start of the web client, loaded last: the stand-ins for the screens not built yet, the keys
// that belong to the whole application, and boot, which logs on again from the tab's saved logon
// or draws the login screen. Calls every other file.

// ---- screens still to come --------------------------------------------------------------------
// The router, the shell, the login and the transaction screen call the functions below by their
// global names. Until the file of a screen declares one (a top-level function declaration in a
// script of index.html before this one), a stand-in with a plain notice takes its place; once a
// file declares it, the stand-in is never installed. Each group names the file that replaces it.

function notAvailable(main, context) {
  main.innerHTML = `<div class="page soon"><h1>🚧 ${L('Non ancora disponibile', 'Not available yet')}</h1>
    ${context ? `<p class="mono">${context}</p>` : ''}
    <p class="muted">${L(
      'Quest\'area del laboratorio arriva in una prossima versione.',
      'This area of the lab comes in a later version.',
    )}</p></div>`;
}

const STAND_INS = {
  // home.js: My Home and the spaces
  pageHome(main) {
    notAvailable(main);
  },
  pageSpace(main, id) {
    const sp = SPACES.find((s) => s.id === id);
    notAvailable(main, sp ? esc(sp.icon + ' ' + tr(sp)) : esc(id));
  },

  // doc.js: the document display
  pageDoc(main, kind, id) {
    notAvailable(main, esc([kind, id].filter(Boolean).join(' ')));
  },

  // se16.js: the table browser
  pageSe16(main, table) {
    notAvailable(main, esc('🗄 SE16N' + (table ? ' · ' + table : '')));
  },

  // explorer.js: the API explorer
  pageApi(main) {
    notAvailable(main, '🔌 ' + U('api_explorer'));
  },

};

for (const [name, standIn] of Object.entries(STAND_INS)) {
  if (typeof globalThis[name] !== 'function') globalThis[name] = standIn;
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
