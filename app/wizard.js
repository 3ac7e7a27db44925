'use strict';
// The client wizard: four steps (client and company, organisation, data, summary) drawn in the
// login frame, which create a new client with simulated history, data imported from CSV files or
// configuration only. The login screen opens it (renderWizard) and it returns there (renderLogin).
//
// W is both what the steps show and the body sent to POST "/api/wizard": every field writes its
// value into W as it changes, so values survive moving between steps. Typed values are sent as
// text; defaults left alone keep their types. The request is a plain one (no client, no logon):
// the server checks the number again and answers every refusal as {error} in the request's
// language, shown here as it comes.
//
// Uses: S, U, L, html, tr, $, $$, toast, download, logo, applyTheme, store, setBusy, isBusy,
// renderLogin and the templates CSV_TEMPLATES.

let W = null;

const WZ_STEPS = ['wz_s1', 'wz_s2', 'wz_s3', 'wz_s4'];
const WZ_COUNTRIES = ['IT', 'DE', 'FR', 'ES', 'US', 'GB'];
const WZ_CURRENCIES = ['EUR', 'USD', 'GBP', 'CHF'];
const WZ_VOLUMES = [
  ['S', 'S – ', ['piccolo', 'small']],
  ['M', 'M – ', ['medio', 'medium']],
  ['L', 'L – ', ['grande', 'large']],
];
// How long the success box stays before the login screen comes back with the new client.
const WZ_DONE_MS = 1400;

function renderWizard() {
  W = {
    step: 0,
    client: '',
    client_name: '',
    company_code: '1010',
    company_name: '',
    country: 'IT',
    city: '',
    currency: 'EUR',
    group: true,
    fm_active: true,
    mode: 'sim',
    months: 6,
    volume: 'M',
    csv: {},
  };
  drawWizard();
  // The button that opened the wizard has left with the login screen: the keys start at the first
  // field.
  const first = $('#wz-body [data-w]');
  if (first) first.focus();
}

// A step drawn anew has taken away the button that moved to it: the keys go to the same button of
// the new step, or to the one that moves on where that one is not there or cannot act.
function wzFocus(id) {
  const same = $('#' + id);
  const target = same && !same.disabled ? same : $('#wz-next') || $('#wz-create');
  if (target) target.focus();
}

function drawWizard() {
  applyTheme();
  const last = W.step === WZ_STEPS.length - 1;
  const bar = WZ_STEPS.map((k, i) => html`<div class="${i === W.step ? 'on' : ''}">${i + 1}. ${U(k)}</div>`);
  document.body.innerHTML = html`<main id="login"><div class="loginbox single"><div class="lcol" id="wizard">
    <div class="row wz-head">${logo(36)}<h1 class="grow">✨ ${U('new_instance')}</h1>
      <button class="btn ghost" type="button" id="wz-close" title="✕">✕</button></div>
    <div class="steps">${bar}</div>
    <div id="wz-body">${[wzClientStep, wzOrgStep, wzDataStep, wzSummaryStep][W.step]()}</div>
    <div class="row lbtns">
      <button class="btn" type="button" id="wz-back"${W.step === 0 && ' disabled'}>◀ ${U('back')}</button>
      <span class="grow"></span>
      ${
        last
          ? html`<button class="btn pri" type="button" id="wz-create">🚀 ${U('wz_create')}</button>`
          : html`<button class="btn pri" type="button" id="wz-next">${U('next')} ▶</button>`
      }
    </div></div></div></main>`;

  $('#wz-close').addEventListener('click', () => {
    W = null;
    renderLogin();
    $('#lnew').focus();
  });
  $('#wz-back').addEventListener('click', () => {
    W.step = Math.max(0, W.step - 1);
    drawWizard();
    wzFocus('wz-back');
  });
  const next = $('#wz-next');
  if (next) next.addEventListener('click', wzNext);
  const create = $('#wz-create');
  if (create) create.addEventListener('click', wzCreate);
  bindWzFields($('#wz-body'));
  if (W.step === 2) bindWzData();
}

// Every field names its member of W in data-w; checkboxes write their ticked state.
function bindWzFields(root) {
  for (const el of $$('[data-w]', root)) {
    const key = el.dataset.w;
    const write = () => {
      W[key] = el.type === 'checkbox' ? el.checked : el.value;
    };
    el.addEventListener('input', write);
    el.addEventListener('change', write);
  }
}

// `input`: the kind of input (inputmode, maxlength, or a number type with its min and max).
function wzField(key, label, placeholder, input = {}) {
  return html`<label class="field">${U(label)}<input data-w="${key}" value="${W[key]}"
    placeholder="${placeholder}"${input.inputmode && html` inputmode="${input.inputmode}"`}${
      input.maxlength && html` maxlength="${input.maxlength}"`
    }${input.type && html` type="${input.type}" min="${input.min}" max="${input.max}"`}></label>`;
}

function wzSelect(key, label, options) {
  const list = options.map(
    ([value, text]) => html`<option value="${value}"${String(W[key]) === value && ' selected'}>${text}</option>`,
  );
  return html`<label class="field">${U(label)}<select data-w="${key}">${list}</select></label>`;
}

function wzClientStep() {
  const plain = (values) => values.map((v) => [v, v]);
  return html`<div class="lfields">
    ${wzField('client', 'wz_client', '200', { inputmode: 'numeric', maxlength: 3 })}
    ${wzField('client_name', 'wz_client_name', L('Corso FI marzo', 'FI course March'))}
    ${wzField('company_code', 'wz_cc', '1010', { maxlength: 4 })}
    ${wzField('company_name', 'wz_cc_name', 'Vantrel Lab Italia S.r.l.')}
    ${wzSelect('country', 'country', plain(WZ_COUNTRIES))}
    ${wzField('city', 'city', 'Roma')}
    ${wzSelect('currency', 'currency', plain(WZ_CURRENCIES))}
  </div>
  <p class="hint muted">${U('wz_s1_hint')}</p>`;
}

function wzOrgStep() {
  const box = (key, label, help) => html`<label class="check"><input type="checkbox" data-w="${key}"${W[key] && ' checked'}>
    <span><b>${U(label)}</b><br><span class="muted">${U(help)}</span></span></label>`;
  return html`${box('group', 'wz_group', 'wz_group_h')}
    ${box('fm_active', 'wz_fm', 'wz_fm_h')}
    <h2 class="part">${U('wz_org')}</h2><p class="muted">${U('wz_org_h')}</p>`;
}

function wzDataStep() {
  const choice = (mode, icon, label, help) => html`<label><input type="radio" name="wz-mode" value="${mode}"${W.mode === mode && ' checked'}>
    ${icon} <b>${U(label)}</b><br><span class="muted">${U(help)}</span></label>`;
  return html`<div class="choice">
    ${choice('sim', '🎲', 'wz_sim', 'wz_sim_h')}
    ${choice('import', '📥', 'wz_imp', 'wz_imp_h')}
    ${choice('empty', '📄', 'wz_empty', 'wz_empty_h')}
  </div>
  <div id="wz-opts">${wzDataOptions()}</div>`;
}

function wzDataOptions() {
  if (W.mode === 'sim') {
    return html`<div class="lfields">
      ${wzField('months', 'wz_months', '6', { type: 'number', min: 1, max: 24 })}
      ${wzSelect('volume', 'wz_volume', WZ_VOLUMES.map(([v, p, t]) => [v, p + L(t[0], t[1])]))}
    </div>`;
  }
  if (W.mode === 'import') {
    const rows = CSV_TEMPLATES.map(
      (t) => html`<tr><td><b class="mono">${t.k}</b></td><td>${tr(t.d)}</td>
        <td><a href="#" data-tpl="${t.k}">⬇ ${U('template')}</a></td>
        <td><input type="file" accept=".csv,.txt" data-csv="${t.k}" aria-label="${t.k} – ${tr(t.d)}"></td>
        <td>${typeof W.csv[t.k] === 'string' ? '✔' : ''}</td></tr>`,
    );
    return html`<p class="hint muted">${U('wz_imp_hint')}</p>
      <table class="grid wz-csv"><tbody>${rows}</tbody></table>`;
  }
  return html`<p class="hint muted">${U('wz_empty_hint')}</p>`;
}

function bindWzData() {
  for (const radio of $$('input[name="wz-mode"]')) {
    radio.addEventListener('change', () => {
      W.mode = radio.value;
      redrawWzOptions();
    });
  }
  redrawWzOptions(true);
}

function redrawWzOptions(bindOnly) {
  const area = $('#wz-opts');
  if (!area) return;
  if (!bindOnly) area.innerHTML = html`${wzDataOptions()}`;
  bindWzFields(area);
  for (const a of $$('[data-tpl]', area)) {
    a.addEventListener('click', (e) => {
      e.preventDefault();
      const t = CSV_TEMPLATES.find((x) => x.k === a.dataset.tpl);
      if (t) download('zelbo-' + t.k + '.csv', t.sample, 'text/csv');
    });
  }
  for (const input of $$('[data-csv]', area)) {
    input.addEventListener('change', async () => {
      const file = input.files && input.files[0];
      if (!file) return;
      const key = input.dataset.csv;
      W.csv[key] = await file.text();
      if (!W || W.step !== 2 || W.mode !== 'import') return;
      // Drawn anew with its "✔", the chooser the file was picked with keeps the keys.
      const had = document.activeElement === input;
      redrawWzOptions();
      const again = $$('#wz-opts [data-csv]').find((el) => el.dataset.csv === key);
      if (had && again) again.focus();
    });
  }
}

// What the server builds from W: its defaults for what is left empty, the company code in upper
// case, the group company's code beside it and the months as a number. The summary shows these,
// not what was typed.
function wzBuilt() {
  const client = String(W.client).trim();
  const code = String(W.company_code).trim().toUpperCase() || '1010';
  return {
    client,
    client_name: String(W.client_name).trim() || 'Zelbo ' + client,
    company_code: code,
    company_name: String(W.company_name).trim() || 'Vantrel Lab Italia S.r.l.',
    group_code: code === '1710' ? '1010' : '1710',
    months: Number(String(W.months).trim()),
  };
}

// Four characters, counted as the server counts them: characters, not the bytes they take.
function wzCodeOk() {
  return [...(String(W.company_code).trim() || '1010')].length === 4;
}

function wzMonthsOk() {
  const m = wzBuilt().months;
  return Number.isInteger(m) && m >= 1 && m <= 24;
}

function wzSummaryStep() {
  const row = (label, value) => html`<tr><th>${label}</th><td>${value}</td></tr>`;
  const b = wzBuilt();
  let data;
  if (W.mode === 'sim') {
    data = `${U('wz_sim')}: ${b.months} ${b.months === 1 ? L('mese', 'month') : U('months')}, ${W.volume}`;
  } else if (W.mode === 'import') {
    const keys = Object.keys(W.csv).filter((k) => typeof W.csv[k] === 'string');
    data = `${U('wz_imp')}: ${keys.length ? keys.join(', ') : '—'}`;
  } else {
    data = U('wz_empty');
  }
  return html`<table class="grid wz-sum"><tbody>
    ${row('Client', b.client + ' – ' + b.client_name)}
    ${row(U('wz_cc'), b.company_code + ' ' + b.company_name)}
    ${row(U('country'), W.country + ' / ' + W.currency)}
    ${row(U('wz_group'), W.group ? '✔ ' + b.group_code + ' USD' : '—')}
    ${row(U('wz_fm'), W.fm_active ? '✔' : '—')}
    ${row(U('wz_data'), data)}
  </tbody></table>
  <p class="hint muted">${U('wz_users_note')}</p>
  <div id="wz-result"></div>`;
}

function wzNext() {
  if (W.step === 0) {
    const n = String(W.client).trim();
    if (!/^[0-9]{3}$/.test(n)) return toast(U('wz_client_err'));
    if (n === '100') return toast(U('wz_client_100'));
    if (!wzCodeOk()) return toast(U('wz_cc_err'));
  }
  if (W.step === 2 && W.mode === 'sim' && !wzMonthsOk()) return toast(U('wz_months_err'));
  W.step = Math.min(WZ_STEPS.length - 1, W.step + 1);
  drawWizard();
  wzFocus('wz-next');
}

async function wzCreate() {
  const out = $('#wz-result');
  const button = $('#wz-create');
  if (isBusy(button)) return;
  setBusy(button, true);
  out.innerHTML = html`<div class="muted"><span class="spinner"></span> ${U('wz_creating')}</div>`;
  let r;
  try {
    const res = await fetch('/api/wizard', {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-zb-lang': S.lang },
      body: JSON.stringify(W),
      credentials: 'omit',
    });
    const text = await res.text();
    try {
      r = JSON.parse(text);
    } catch {
      r = { error: text || res.statusText };
    }
  } catch {
    r = { error: unreachableError().message };
  }
  // The wizard may have been closed while the server worked.
  if (!W || !$('#wz-result')) return;
  if (!r || r.error || !r.ok) {
    setBusy(button, false);
    out.innerHTML = html`<div class="msg E">${r && r.error ? r.error : L('Risposta non valida', 'Invalid reply')}</div>`;
    return;
  }
  S.client = String(r.client);
  store.set('client', S.client);
  out.innerHTML = html`<div class="msg S">✔ ${U('wz_done')} ${r.client} – ${r.name}
    ${r.log && html`<div class="muted wz-log">${r.log}</div>`}</div>`;
  W = null;
  setTimeout(() => {
    if (W !== null) return;
    renderLogin();
    // The new client is chosen; the keys wait at the logon.
    $('#llogon').focus();
  }, WZ_DONE_MS);
}
