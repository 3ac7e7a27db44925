'use strict';
// The transaction screen (route "tx"): one screen serves every transaction of the catalog. The
// form is generated from the transaction's field list in /api/meta, its labels and help come from
// FIELDS and TXH, and the result is drawn from the reply alone: message, documents, calculation
// lines and tables. No transaction has code of its own here but FB03, whose whole purpose is to
// open the document it finds.
//
// Calls the shared core (core.js), the result tables (tables.js), and three functions of other
// screens by name, which stand in until their files are there (app.js): setHelp and
// showFieldHelp of the help panel, openProcess of the process diagrams.

// Field types whose values form a short fixed list: a selection list, its options loaded once.
const STATIC_VH = new Set([
  'dc', 'mvt', 'mtype', 'pctrl', 'gltyp', 'recon', 'ledger', 'status', 'fmtyp', 'paby', 'curr',
  'country', 'taxin', 'taxout', 'sloc',
]);

// Flags whose handlers read a missing key as yes: unticked, they are sent as false. Every other
// unticked flag is left out, except on a change screen (below).
const FALSE_WHEN_UNTICKED = new Set(['pgi', 'release', 'backflush', 'gr']);

// A change screen names the record it changes in its first field, required, of one of these
// types; the record's display (the document kind here) states the record's flags by the names of
// the screen's fields. The screen shows them as the record holds them and sends every flag it
// shows, ticked or not, so that a block is taken off as it was put on.
const FLAG_RECORDS = { bp: 'BP' };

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
  return html`<button type="button" class="q" data-field="${name}" title="${f ? tr(f.h) : ''}">ⓘ</button>`;
}

function pageTx(main, code, preset) {
  const c = String(code || '').toUpperCase();
  const t = S.tx[c];
  if (!t) {
    main.innerHTML = html`<div class="msg E">${L('Transazione', 'Transaction')} <b class="mono">${c}</b> ${L('inesistente', 'does not exist')}</div>`;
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
    h &&
    h.d &&
    html`<details class="calc" open data-help="tx_theory"><summary><b>💡 ${U('what_happens')}</b></summary>
        <p>${tr(h.d)}</p>
        ${h.e && html`<p>${U('accounting_entry')}: <span class="mono">${tr(h.e)}</span></p>`}
        ${h.tip && html`<p>🎓 ${tr(h.tip)}</p>`}</details>`;
  main.innerHTML = html`<div class="page">
  <div class="apphead" data-help="tx_head">
    <div class="grow"><h1>${tr(t.title)}</h1>${h && html`<div class="muted">${tr(h.s)}</div>`}</div>
    <span class="code">${code}</span>
    ${mod && html`<span class="chip">${mod.icon + ' ' + tr(mod)}</span>`}
    ${mod && mod.proc && html`<button type="button" class="btn small" id="txproc" title="${U('process_diagram')}">📊 ${U('process')}</button>`}
    <a class="btn small" href="#/learn/${mod && mod.ch ? mod.ch : ''}">📖 ${U('manual')}</a>
    <button type="button" class="btn ghost fav${fav ? ' on' : ''}" id="txfav" title="${U('favorites')}">${fav ? '★' : '☆'}</button>
  </div>
  ${t.allowed === false && html`<div class="msg W">🔒 ${U('no_auth')} – ${roles}. ${U('no_auth_hint')}</div>`}
  ${theory}
  <form class="form" id="txform" data-help="tx_form" data-tx="${code}" novalidate autocomplete="off">
    ${fields.length ? fields.map((f) => fieldHtml(f, code)) : html`<p class="muted">${U('no_params')}</p>`}
  </form>
  <div class="actions" data-help="tx_actions">
    <button type="button" class="btn pri" id="txrun">${run[0]}${U(run[1])}</button>
    <button type="button" class="btn" id="txclear">${U('clear')}</button>
    <button type="button" class="btn" id="txexample">🧪 ${U('example')}</button>
    <span class="muted">F1 = ${U('help')} · F4 = ${U('value_help')}</span>
  </div>
</div>
<div id="txlive" class="sr-only" role="status" aria-live="polite"></div>
<div id="txres" data-help="tx_result"></div>`;

  const form = $('#txform', main);
  bindForm(form, t, code);
  fillValues(form, t, values);
  showRecordFlags(form, t);
  setHelp('tx', { code, tx: t });

  $('#txrun', main).addEventListener('click', () => runTx(code, t, form));
  $('#txclear', main).addEventListener('click', () => {
    drawTx(main, code, t, null);
    // The screen drawn anew has a clear button of its own, where the keys stay.
    $('#txclear', main).focus();
  });
  $('#txexample', main).addEventListener('click', () => {
    const example = own(EXAMPLES, code);
    fillValues(form, t, typeof example === 'function' ? example(S) : null);
    showRecordFlags(form, t);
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
    if (e.key !== 'Enter' || e.defaultPrevented) return;
    if (e.target.tagName !== 'INPUT' || e.target.closest('.lines')) return;
    e.preventDefault();
    runTx(code, t, form);
  });

  const runNow = values
    ? own(values, '_run') !== undefined
    : t.kind === 'report' && !fields.some((f) => f.req);
  if (runNow) runTx(code, t, form);
}

function fieldHtml(f, code) {
  const label = fieldLabel(code, f.n);
  const info = infoButton(code, f.n);
  if (f.t === 'bool') {
    return html`<div class="field bool" data-f="${f.n}"><label class="lbl"><input type="checkbox" class="ctl"> ${label}</label>${info}</div>`;
  }
  if (f.t === 'lines') {
    const heads = listOr(f.cols, []).map(
      (c) => html`<th>${fieldLabel(code, c.n)}${c.req ? ' *' : ''} ${infoButton(code, c.n)}</th>`,
    );
    return html`<div class="field lines" data-f="${f.n}"><div class="lbl">${label} ${info}</div>
      <table><thead><tr>${heads}<th><span class="sr-only">${L('Elimina riga', 'Delete row')}</span></th></tr></thead><tbody></tbody></table>
      <div><button type="button" class="btn small" data-add>＋ ${U('add_row')}</button></div></div>`;
  }
  const id = 'txf-' + f.n;
  // A field that another one stands in for is required only without that one.
  const unless =
    f.req && f.unless && html` <span class="muted">(${L('se manca', 'without')} ${fieldLabel(code, f.unless)})</span>`;
  return html`<div class="field${f.req ? ' req' : ''}" data-f="${f.n}"><div class="lbl"><label for="${id}">${label}</label>${unless} ${info}</div>${inputHtml(f, { id })}</div>`;
}

// The control of a field or line column, by its type; every control carries the class "ctl".
// Its accessible name comes from `id`, the id its label names, or from `label`, the aria-label
// of a control in a lines table, whose label is the column heading.
function inputHtml(f, { id, label }) {
  if (STATIC_VH.has(f.t)) {
    return html`<select class="ctl"${id && html` id="${id}"`}${label && html` aria-label="${label}"`} data-vh="${f.t}"><option value="">—</option></select>`;
  }
  const vh = f.t !== 'num' && f.t !== 'date' && f.t !== 'text';
  const input = html`<input class="ctl"${id && html` id="${id}"`}${label && html` aria-label="${label}"`}${
    f.t === 'num' && html` inputmode="decimal" placeholder="0"`
  }${f.t === 'date' && html` type="date" placeholder="${today()}"`}${
    f.t !== 'num' && f.t !== 'date' && html` spellcheck="false"`
  }${vh && html` data-vh="${f.t}" role="combobox" aria-autocomplete="list" aria-expanded="false"`}>`;
  if (!vh) return input;
  return html`<div class="vh">${input}<button type="button" class="vhb" tabindex="-1" title="F4" aria-label="${U('value_help')}">▾</button></div>`;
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
      addLine(tbody, cols, null, code);
      addLine(tbody, cols, null, code);
      $('[data-add]', box).addEventListener('click', () => addLine(tbody, cols, null, code));
    } else {
      bindVh(box);
    }
  }
  form.addEventListener('click', (e) => {
    const q = e.target.closest('.q[data-field]');
    if (q) showFieldHelp(q.dataset.field, code);
  });
  form.addEventListener('change', (e) => {
    const el = e.target;
    if (el.type === 'checkbox') el.dataset.chosen = '1';
    const key = changedRecord(t);
    if (key && el === keyControl(form, key)) showRecordFlags(form, t);
  });
  // A value the browser cannot read is marked until it is typed again.
  form.addEventListener('input', (e) => e.target.removeAttribute('aria-invalid'));
}

// The first field of a change screen, which names the record it changes; null for other screens.
function changedRecord(t) {
  const first = listOr(t.fields, [])[0];
  return t.kind === 'master' && first && first.req && own(FLAG_RECORDS, first.t) ? first : null;
}

function keyControl(form, key) {
  const box = fieldBox(form, key.n);
  return box ? $('.ctl', box) : null;
}

// Ticks each flag of the screen as the record now named in its first field holds it, unless the
// user or a preset has chosen it; the form then notes whose flags it shows. Resolves once they are
// shown, or once it is known that they cannot be (no such record, no reply): then none is noted.
async function showRecordFlags(form, t) {
  const key = changedRecord(t);
  const input = key && keyControl(form, key);
  if (!input) return;
  const id = input.value.trim();
  if (form.dataset.flagsOf === id) return;
  delete form.dataset.flagsOf;
  if (id === '') return;
  let r = null;
  try {
    r = await api('/api' + docHref(FLAG_RECORDS[key.t], id).slice(1));
  } catch {
    // no reply: the flags stay unknown, and only those ticked or chosen are sent
  }
  const flags = r && typeof r === 'object' && r.flags && typeof r.flags === 'object' ? r.flags : null;
  // The user may have named another record while the reply was under way.
  if (!flags || input.value.trim() !== id) return;
  for (const f of listOr(t.fields, [])) {
    const box = f.t === 'bool' ? fieldBox(form, f.n) : null;
    const el = box && $('.ctl', box);
    if (el && !el.dataset.chosen && typeof own(flags, f.n) === 'boolean') el.checked = flags[f.n];
  }
  form.dataset.flagsOf = id;
}

// Whether an unticked flag is sent as false: a flag read as yes when missing, and on a change
// screen one that shows what it stands for, the record's own or the one chosen.
function sendsUnticked(form, t, name, el) {
  if (FALSE_WHEN_UNTICKED.has(name)) return true;
  const key = changedRecord(t);
  if (!key || name === key.n) return false;
  const input = keyControl(form, key);
  return !!el.dataset.chosen || (!!input && form.dataset.flagsOf === input.value.trim());
}

function addLine(tbody, cols, row, code) {
  const tr = document.createElement('tr');
  const cells = cols.map((c) => {
    const label = fieldLabel(code, c.n);
    const control =
      c.t === 'bool'
        ? html`<input type="checkbox" class="ctl" aria-label="${label}">`
        : inputHtml(c, { label });
    return html`<td data-c="${c.n}">${control}</td>`;
  });
  tr.innerHTML = html`${cells}<td><button type="button" class="btn ghost small" data-del title="✕" aria-label="${L('Elimina riga', 'Delete row')}">✕</button></td>`;
  tbody.appendChild(tr);
  if (row) {
    for (const c of cols) {
      if (own(row, c.n) !== undefined) setControl(lineControl(tr, c.n), row[c.n]);
    }
  }
  bindVh(tr);
  $('[data-del]', tr).addEventListener('click', () => deleteLine(tr));
}

// Takes a line out of its table. The keys that pressed its delete button go to the delete button
// of the line that takes its place, else of the line above, else to the table's add button.
function deleteLine(tr) {
  const had = tr.contains(document.activeElement);
  const next = tr.nextElementSibling || tr.previousElementSibling;
  const box = tr.closest('.field');
  tr.remove();
  if (!had) return;
  const target = next ? $('[data-del]', next) : box && $('[data-add]', box);
  if (target) target.focus();
}

// Puts a preset or example value into a control. A selection list whose options have not arrived
// (or could not be loaded) keeps the value as an option of its own, so that it is neither lost
// before the list is there nor when the value help is unreachable.
function setControl(el, value) {
  if (!el) return;
  if (el.type === 'checkbox') {
    el.checked = value === true || value === 'true' || value === 'X';
    el.dataset.chosen = '1';
    return;
  }
  const text = value == null ? '' : String(value);
  if (el.tagName === 'SELECT' && el.dataset.loaded !== 'list') {
    el.dataset.want = text;
    if (text && !Array.from(el.options).some((o) => o.value === text)) {
      el.insertAdjacentHTML('beforeend', html`<option value="${text}">${text}</option>`);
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
      const cols = listOr(f.cols, []);
      for (const row of value) addLine(tbody, cols, row && typeof row === 'object' ? row : {}, t.code);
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
  } catch {
    // the options stay as they are
  }
  if (!list) return;
  const want = select.dataset.want != null ? select.dataset.want : select.value;
  const options = list
    .filter((it) => it && typeof it === 'object')
    .map((it) => html`<option value="${it.k}">${it.k} – ${it.t}</option>`);
  select.innerHTML = html`<option value="">—</option>${options}`;
  select.dataset.loaded = 'list';
  delete select.dataset.want;
  select.value = want;
  if (select.value !== want) select.value = '';
}

// The one open value-help list, the input it belongs to, its entries, the selected one (-1 for
// none), and the number of the latest request: a reply that arrives after a newer request was sent
// is dropped. The list is a listbox of the input's, which keeps the focus: the arrows move the
// selection and Enter picks it.
let vhList = null;
let vhOwner = null;
let vhItems = [];
let vhSel = -1;
let vhRequest = 0;
// The pending ask of the input typed in last: one at a time, as one input has the keys.
let vhTimer = 0;

function closeDd() {
  // A list closed (picked from, left, replaced) takes with it the ask still to come and the replies
  // still on their way, so that none opens a list over the form after the user has moved on.
  clearTimeout(vhTimer);
  ++vhRequest;
  if (vhList) vhList.remove();
  if (vhOwner) {
    vhOwner.setAttribute('aria-expanded', 'false');
    vhOwner.removeAttribute('aria-activedescendant');
    vhOwner.removeAttribute('aria-controls');
  }
  vhList = null;
  vhOwner = null;
  vhItems = [];
  vhSel = -1;
}

// Moves the selection by `step` entries, round the ends; from none, down selects the first entry
// and up the last.
function moveVh(step) {
  const n = vhItems.length;
  if (!n) return;
  vhSel = vhSel < 0 ? (step > 0 ? 0 : n - 1) : (vhSel + step + n) % n;
  $$('[role="option"]', vhList).forEach((row, i) =>
    row.setAttribute('aria-selected', String(i === vhSel)),
  );
  const row = vhList.children[vhSel];
  vhOwner.setAttribute('aria-activedescendant', row.id);
  row.scrollIntoView({ block: 'nearest' });
}

// Writes the key of entry `i` into the input, closes the list and tells the form of the change.
function pickVh(i) {
  const input = vhOwner;
  const key = vhItems[i].k;
  input.value = key == null ? '' : String(key);
  closeDd();
  input.dispatchEvent(new Event('change', { bubbles: true }));
}

function bindVhInput(input) {
  const open = () => openVh(input);
  // Typing asks once, when the keys have rested for 200 ms.
  input.addEventListener('input', () => {
    clearTimeout(vhTimer);
    vhTimer = setTimeout(open, 200);
  });
  input.addEventListener('keydown', (e) => {
    if (e.key === 'F4') {
      e.preventDefault();
      open();
      return;
    }
    // The other keys act on this input's open list alone.
    if (vhOwner !== input) return;
    if (e.key === 'Escape') {
      closeDd();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      moveVh(e.key === 'ArrowDown' ? 1 : -1);
    } else if (e.key === 'Enter' && vhSel >= 0) {
      // The entry is picked; the form does not run on this Enter.
      e.preventDefault();
      pickVh(vhSel);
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
  // The form's transaction: where the fields of one type take different records, the list holds
  // what this one takes.
  const form = input.closest('form[data-tx]');
  const tx = form ? '&tx=' + encodeURIComponent(form.dataset.tx) : '';
  let r;
  try {
    r = await api(
      '/api/vh/' + encodeURIComponent(input.dataset.vh) + '?q=' + encodeURIComponent(input.value) + tx,
    );
  } catch {
    return;
  }
  if (mine !== vhRequest || !input.isConnected || document.activeElement !== input) return;
  if (!Array.isArray(r) || !r.length) return;
  const items = r.filter((it) => it && typeof it === 'object');
  const box = document.createElement('div');
  box.className = 'dd';
  box.id = 'vh-list';
  box.setAttribute('role', 'listbox');
  box.setAttribute('aria-label', U('value_help'));
  box.innerHTML = html`${items.map(
    (it, i) =>
      html`<div data-i="${i}" id="vh-${i}" role="option" aria-selected="false"><span class="k">${it.k}</span>${it.t}</div>`,
  )}`;
  const rect = input.getBoundingClientRect();
  box.style.left = rect.left + window.scrollX + 'px';
  box.style.top = rect.bottom + window.scrollY + 2 + 'px';
  box.addEventListener('mousedown', (e) => {
    const row = e.target.closest('[data-i]');
    if (!row) return;
    e.preventDefault();
    pickVh(Number(row.dataset.i));
  });
  // Within the main landmark, with the form it belongs to; placed by the page's coordinates,
  // which hold there too, as nothing around it is positioned.
  (input.closest('main') || document.body).appendChild(box);
  vhList = box;
  vhOwner = input;
  vhItems = items;
  input.setAttribute('aria-expanded', 'true');
  input.setAttribute('aria-controls', box.id);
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
      else if (sendsUnticked(form, t, f.n, el)) params[f.n] = false;
    } else if (el.value !== '') {
      params[f.n] = el.value;
    }
  }
  return params;
}

// The first control whose input the browser cannot read as a value (a date typed in part, a
// number it rejects): its value reads as empty, so a run would send no value in its place.
function unreadableControl(form) {
  return $$('.ctl', form).find((el) => el.validity && el.validity.badInput) || null;
}

// The refusal of a run with such a control: the field by its label, a line's by its column and
// line number.
function unreadableMessage(code, el) {
  const cell = el.closest('td[data-c]');
  const box = el.closest('.field[data-f]');
  let label = fieldLabel(code, cell ? cell.dataset.c : box ? box.dataset.f : '');
  if (cell) label += ' (' + L('riga', 'line') + ' ' + (cell.parentElement.sectionRowIndex + 1) + ')';
  return L(
    `Il campo '${label}' non contiene una data o un numero completo: completarlo o svuotarlo`,
    `The field '${label}' does not hold a complete date or number: complete it or empty it`,
  );
}

async function runTx(code, t, form) {
  const area = $('#txres');
  const button = $('#txrun');
  // One run at a time: a second press while the first is under way would post twice.
  if (!area || isBusy(button)) return;
  setBusy(button, true);
  // A change screen sends the flags of the record now named, as it shows them.
  await showRecordFlags(form, t);
  const bad = unreadableControl(form);
  if (bad) {
    setBusy(button, false);
    bad.setAttribute('aria-invalid', 'true');
    bad.focus();
    if (area.isConnected) renderResult(area, { type: 'E', message: unreadableMessage(code, bad) }, code);
    return;
  }
  const params = collect(form, t);
  area.innerHTML = html`<div class="page"><span class="spinner"></span></div>`;
  let r;
  try {
    // The rows of its tables as lists of values (tableRows), which a long report is read sooner in.
    r = await api('/api/tx/' + encodeURIComponent(code) + '?rows=arrays', { json: params });
  } catch (e) {
    // No reply: an error, and one that no field of the form can mend.
    r = { type: 'E', message: String(e && e.message ? e.message : e), unreachable: true };
  }
  setBusy(button, false);
  // The tables of a run belong to the company it was run for (none given: the first company).
  if (area.isConnected) renderResult(area, r, code, params.company);
}

// ---- result ----------------------------------------------------------------------------------

function renderResult(area, result, code, company) {
  const r = result && typeof result === 'object' ? result : {};
  const type = own(MSG_ICON, r.type) ? r.type : 'I';
  const text = r.message != null && r.message !== '' ? r.message : r.error;
  const docs = listOr(r.docs, []).filter((d) => d && typeof d === 'object');
  const calc = listOr(r.calc, []);
  const tables = listOr(r.tables, []).filter((tb) => tb && typeof tb === 'object');
  const docLinks = docs.map(
    (d) =>
      html`<a class="node" href="${docHref(d.kind, d.id)}">${docLabel(d.kind)}<small class="mono">${d.id}</small></a>`,
  );
  const parts = tables.map((tb, i) =>
    tablePart(tb, { company, file: code + '.csv', help: i === 0 ? 'res_table' : '' }),
  );
  area.innerHTML = html`<div class="page"><div class="msg ${type}" data-help="res_msg"><span class="ic">${MSG_ICON[type]}</span> ${text}
    ${type === 'E' && !r.unreachable && html`<div class="hint">${errorHint(text)}</div>`}</div>
  ${docs.length > 0 && html`<h2 class="part">${U('documents')}</h2><div class="flow">${docLinks}</div>`}
  ${calc.length > 0 && html`<div class="calc" data-help="res_calc"><h2>🧮 ${U('how_calculated')}</h2>
      <ol>${calc.map((line) => html`<li>${line}</li>`)}</ol></div>`}
  ${parts.map((p) => p.html)}</div>`;
  // Screen readers hear the message from the live region, which outlives each result.
  const live = $('#txlive');
  if (live) live.textContent = text == null ? '' : String(text);
  for (const p of parts) p.bind(area);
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
