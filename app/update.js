'use strict';
// The update notice in the system bar (checkUpdate, called each time the shell is drawn): when the
// server has found a newer version, a link that explains it in the side panel and starts the
// self-update, after which the page waits for the new program's own version and reloads.
//
// Only the program on the student's machine (mode "local") updates itself; a hosted edition
// never offers it.
//
// Uses: S, U, html, tr, $, toast, api, openSide (core.js, shell.js).

const UPDATE_FIRST_POLL_MS = 2500;
const UPDATE_POLL_MS = 1500;
const UPDATE_GIVE_UP_MS = 120000;

async function checkUpdate() {
  if (S.mode !== 'local') return;
  let st;
  try {
    st = await api('/api/update');
  } catch {
    return;
  }
  if (!st || st.available !== true) return;
  const slot = $('#updslot');
  if (!slot) return;
  slot.innerHTML = html`<a href="#" class="updlink" id="updlink">🆕 ${U('update_avail')} v${st.latest}</a>`;
  $('#updlink').addEventListener('click', (e) => {
    e.preventDefault();
    showUpdate(st);
  });
}

// Release notes come as a text, a list of lines or {it, en} of either.
function updateNoteLines(notes) {
  if (notes == null) return '';
  if (Array.isArray(notes)) return notes.map(updateNoteLines).join('\n');
  if (typeof notes === 'object') return updateNoteLines(tr(notes));
  return String(notes);
}

function showUpdate(st) {
  const notes = updateNoteLines(st.notes);
  const lines = notes.split('\n').map((line, i) => html`${i > 0 && html`<br>`}${line}`);
  openSide(
    '🆕 Zelbo v' + st.latest,
    html`<p>${U('update_text')} <b>v${st.current}</b> → <b>v${st.latest}</b>${
      st.date ? ' (' + st.date + ')' : ''
    }</p>
    ${notes && html`<div class="upd-notes">${lines}</div>`}
    <p class="muted">${U('update_safe')}</p>
    <button class="btn pri" type="button" id="upd-now">⬇ ${U('update_now')}</button>
    <div id="upd-status"></div>`,
  );
  const button = $('#upd-now');
  button.addEventListener('click', () => {
    button.disabled = true;
    $('#upd-status').innerHTML = html`<div class="muted"><span class="spinner"></span> ${U('updating')}</div>`;
    waitForNewVersion(st.current);
    // The server answers at once and then replaces itself; what happens shows in the polling.
    fetch('/api/update/apply', { method: 'POST', credentials: 'omit' }).catch(() => {});
  });
}

// The new program answers the client list with its own version: then the page reloads.
function waitForNewVersion(current) {
  const started = Date.now();
  const poll = async () => {
    try {
      const r = await fetch('/api/clients', { credentials: 'omit', cache: 'no-store' });
      const list = await r.json();
      if (list && list.version && list.version !== current) {
        location.reload();
        return;
      }
    } catch {
      // the old program has gone and the new one is not listening yet
    }
    if (Date.now() - started >= UPDATE_GIVE_UP_MS) {
      const box = $('#upd-status');
      if (box) box.innerHTML = html`<div class="msg E">${U('update_failed')}</div>`;
      else toast(U('update_failed'));
      return;
    }
    setTimeout(poll, UPDATE_POLL_MS);
  };
  setTimeout(poll, UPDATE_FIRST_POLL_MS);
}
