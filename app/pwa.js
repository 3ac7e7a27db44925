'use strict';
// The page's side of a hosted edition's service worker (sw.js): setupPwa, called once the client
// list has told the server's mode, registers the worker, shows in the system bar's network slot
// when the worker answers from the local copy of the client, and asks it to upload pending
// changes when the browser is online again. The program on the student's machine reports mode
// "local", in which nothing is registered and the slot stays empty.
//
// Uses: S, U, $, toast (core.js).

function setupPwa() {
  if (S.mode === 'local' || S.pwaDone || !('serviceWorker' in navigator)) return;
  S.pwaDone = true;
  navigator.serviceWorker.register('sw.js').catch(() => {});
  navigator.serviceWorker.addEventListener('message', (e) => {
    const m = e.data;
    if (!m || m.type !== 'zb-net') return;
    S.offline = !!m.offline;
    const slot = $('#netslot');
    if (slot) slot.textContent = S.offline ? '📴 ' + U('offline_mode') : '';
    toast(U(S.offline ? 'went_offline' : 'back_online'));
  });
  window.addEventListener('online', () => {
    navigator.serviceWorker.ready
      .then((reg) => reg.active && reg.active.postMessage('sync'))
      .catch(() => {});
  });
}
