'use strict';
// My Home (route "home", and the page under a process diagram of route "proc") and the spaces
// (route "space"): the work lists and key figures of /api/kpi, the learning progress of
// /api/progress, the tiles of favourites, recent transactions and spaces, and in the classic theme
// the menu tree with its command field in place of the launchpad. Both bodies are drawn on every
// visit; the style sheet shows the one of the current theme.
//
// Calls the shared core (core.js), and by name pageLearn and openProcess of the learning pages and
// setHelp of the help panel, which stand in until their files are there (app.js).

// The work lists in the order of the card: the member of kpi.todos, its icon and its transaction.
const HOME_TODOS = [
  ['blocked_invoices', '🧾', 'MRBR'],
  ['credit_blocked_orders', '⛔', 'VKM1'],
  ['orders_to_deliver', '🚚', 'VL01N'],
  ['deliveries_to_bill', '💶', 'VF01'],
  ['open_goods_receipts', '📦', 'MIGO'],
];

// The cash and working-capital rows: the KPI member (also the key of its label) and the
// transaction that explains it.
const HOME_CASH = [
  ['bank', 'FF7A'],
  ['ar_open', 'FBL5N'],
  ['ap_open', 'FBL1N'],
  ['stock_value', 'MMBE'],
];

const TILE_KIND = { post: '✍', master: '🗂', report: '📊', action: '⚙' };

// The processes whose diagrams the learning card offers.
const HOME_PROCESSES = [
  ['p2p', 'Procure to Pay', 'Procure to Pay'],
  ['o2c', 'Order to Cash', 'Order to Cash'],
  ['r2r', 'Record to Report', 'Record to Report'],
  ['a2r', 'Acquire to Retire', 'Acquire to Retire'],
];

// The currency of the client's first company.
function homeCurrency() {
  const first = listOr(S.companies, [])[0];
  return (first && first.curr) || 'EUR';
}

// A transaction tile; a code outside the catalog gives none.
function tile(code) {
  const t = S.tx[code];
  if (!t) return '';
  const h = own(TXH, code);
  const fav = S.favs.includes(code);
  const locked = t.allowed === false;
  return html`<div class="tile${locked ? ' locked' : ''}" data-tx="${code}" role="link" tabindex="0"${locked && html` title="${U('no_auth')}"`}>
    <span class="fav${fav ? ' on' : ''}" data-fav="${code}" role="button" aria-label="${U('favorites')}">★</span>
    <div class="tt">${tr(t.title)}</div>
    ${h && html`<div class="ts">${tr(h.s)}</div>`}
    <div class="tf row"><span class="code">${code}</span><span class="grow"></span><span class="kind" aria-hidden="true">${own(TILE_KIND, t.kind) || '▫'}</span></div>
  </div>`;
}

// A click on anything that names a transaction opens it; a click on a star toggles that favourite
// in place, without drawing the page again.
function bindTiles(root) {
  root.addEventListener('click', (e) => {
    const star = e.target.closest('[data-fav]');
    if (star && root.contains(star)) {
      const code = star.dataset.fav;
      const on = !S.favs.includes(code);
      S.favs = on ? S.favs.concat(code) : S.favs.filter((x) => x !== code);
      store.set('favs', S.favs);
      star.classList.toggle('on', on);
      return;
    }
    const link = e.target.closest('[data-tx]');
    if (link && root.contains(link)) location.hash = '#/tx/' + link.dataset.tx;
  });
  root.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || !e.target.matches('[data-tx][tabindex]')) return;
    location.hash = '#/tx/' + e.target.dataset.tx;
  });
}

// The initials of the months, by the month number.
const MONTH_INITIALS = { it: 'GFMAMGLASOND', en: 'JFMAMJJASOND' };

function chartMonths(months) {
  const list = listOr(months, []).filter((m) => m && typeof m === 'object');
  if (!list.length) return '';
  const max = Math.max(1, ...list.map((m) => Math.max(Number(m.rev) || 0, Number(m.cost) || 0)));
  const slot = 300 / list.length;
  const w = slot * 0.33;
  const initials = MONTH_INITIALS[S.lang === 'en' ? 'en' : 'it'];
  const bar = (x, value, colour, label) => {
    const v = Number(value) || 0;
    const h = (Math.max(0, v) / max) * 110;
    return html`<rect x="${x.toFixed(2)}" y="${(110 - h).toFixed(2)}" width="${w.toFixed(2)}" height="${h.toFixed(2)}" rx="2" fill="var(${colour})"><title>${U(label)} ${nf(v, 0)}</title></rect>`;
  };
  const parts = list.map((m, i) => {
    const x = i * slot + slot * 0.15;
    const letter = initials.charAt((Number(m.m) || 1) - 1);
    return html`${bar(x, m.rev, '--brand', 'revenue')}${bar(x + w + 2, m.cost, '--warn', 'costs')}<text x="${(i * slot + slot / 2).toFixed(2)}" y="123" text-anchor="middle">${letter}</text>`;
  });
  return html`<svg class="chart" viewBox="0 0 300 126" width="100%" role="img" aria-label="${U('revenue') + ' / ' + U('costs')}">${parts}</svg>
    <div class="muted"><span style="color:var(--brand)">■</span> ${U('revenue')} · <span style="color:var(--warn)">■</span> ${U('costs')}</div>`;
}

async function pageHome(main) {
  const shown = location.hash;
  const [kpi, progress] = await Promise.all([api('/api/kpi'), api('/api/progress')]);
  // The user may have moved on while the replies were under way: that page is not to be
  // overwritten.
  if (location.hash !== shown) return;
  S.kpi = kpi;
  S.progress = progress;
  const cur = homeCurrency();
  const money = (v) => `${nf(v, 0)} ${cur}`;
  // A key figure's unit is set small beside it, and the two stay on one line.
  const figure = (v) => html`${nf(v, 0)} <small>${cur}</small>`;
  const name = userName().split(/\s+/)[0];

  const todos = HOME_TODOS.map(([key, icon, code]) => {
    const n = Number(kpi.todos[key]) || 0;
    return html`<div class="todo" data-tx="${code}" data-todo="${key}" role="link" tabindex="0"><span class="n${n ? ' hot' : ''}">${n}</span>
      <span aria-hidden="true">${icon}</span><span class="grow">${U('todo_' + key)}</span><span class="code">${code}</span></div>`;
  });
  const overdue = Number(kpi.ar_overdue) || 0;
  todos.push(html`<div class="todo" data-tx="F150" data-todo="overdue" role="link" tabindex="0"><span class="n${overdue > 0 ? ' hot' : ''}">!</span>
    <span aria-hidden="true">⏰</span><span class="grow">${U('todo_overdue')}: ${nf(overdue, 2)} ${cur}</span><span class="code">F150</span></div>`);

  const profit = Number(kpi.profit) || 0;
  const cash = HOME_CASH.map(
    ([key, code]) =>
      html`<div class="todo" data-tx="${code}" data-kpi="${key}" role="link" tabindex="0"><span class="grow">${U(key)}</span><b>${money(kpi[key])}</b><span class="code">${code}</span></div>`,
  );

  // What the user may run is what can be counted, so every code of the total can be reached.
  const allowed = new Set(listOr(S.meta && S.meta.tx, []).filter((t) => t.allowed).map((t) => t.code));
  const done = listOr(progress.by_student, []).filter((c) => allowed.has(c)).length;
  const total = allowed.size;
  const share = total ? Math.min(100, Math.round((done / total) * 100)) : 0;
  const procs = HOME_PROCESSES.map(
    ([id, it, en]) => html` <button type="button" class="btn small" data-proc="${id}">📊 ${L(it, en)}</button>`,
  );

  const tiles = (codes) => codes.map(tile);
  const favs = S.favs.filter((c) => S.tx[c]);
  const recent = S.recent.filter((c) => S.tx[c]).slice(0, 6);
  const spaces = SPACES.filter((sp) => sp.id !== 'home')
    .map((sp) => {
      const mods = listOr(sp.modules, []).map((m) => (own(MODULES, m) ? tr(own(MODULES, m)) : m));
      return html`<a class="tile" href="#/space/${sp.id}"><div class="kind" aria-hidden="true">${sp.icon}</div>
        <div class="tt">${tr(sp)}</div><div class="ts">${tr(sp.desc)}</div>
        ${mods.length > 0 && html`<div class="tf code">${mods.join(' · ')}</div>`}</a>`;
    });

  main.innerHTML = html`<div class="home">${classicEasyAccess()}
<div class="page" id="home-fiori">
  <div data-help="home_title"><h1>${U('good')} ${name} 👋</h1><p class="muted">${U('home_sub')}</p></div>
  <div class="cards">
    <section class="card" data-help="home_todos"><h2>${U('todos')}</h2>${todos}</section>
    <section class="card" data-help="home_kpi"><h2 class="row"><span class="grow">${U('insights')} · ${kpi.company}</span>
      <a class="btn small" href="#/tx/F.01">F.01 ›</a></h2>
      <div class="row"><div class="grow"><small class="muted">${U('revenue')}</small><div class="kpi" data-kpi="revenue">${figure(kpi.revenue)}</div></div>
      <div class="grow"><small class="muted">${U('profit')}</small><div class="kpi" data-kpi="profit" style="color:var(${profit >= 0 ? '--ok' : '--err'})">${figure(profit)}</div></div></div>
      ${chartMonths(kpi.months)}</section>
    <section class="card" data-help="home_cash"><h2 class="row"><span class="grow">${U('cash_wc')}</span>
      <a class="btn small" href="#/tx/FF7A">FF7A ›</a></h2>${cash}</section>
    <section class="card" data-help="home_learn"><h2 class="row"><span class="grow">${U('my_learning')}</span>
      <a class="btn small" href="#/learn">${U('open')} ›</a></h2>
      <p id="home-done">${U('tx_done')}: <b>${done} / ${total}</b></p>
      <div class="bar" role="progressbar" aria-valuenow="${share}" aria-valuemin="0" aria-valuemax="100" aria-label="${U('tx_done')}"><span style="width:${share}%"></span></div>
      <p class="muted">${U('learn_hint')}</p><div class="row">${procs}</div></section>
  </div>
  <section data-help="home_favs"><h2>⭐ ${U('favorites')}</h2><div class="tiles" id="home-favs">${tiles(favs)}</div></section>
  ${recent.length > 0 && html`<h2>🕘 ${U('recent')}</h2><div class="tiles" id="home-recent">${tiles(recent)}</div>`}
  <h2>🧭 ${U('spaces')}</h2><div class="tiles" id="home-spaces">${spaces}</div>
</div></div>`;

  // The main area outlives the page: the handlers go on the page's own element.
  bindTiles(main.firstElementChild);
  for (const b of $$('[data-proc]', main)) b.addEventListener('click', () => openProcess(b.dataset.proc));
  bindClassic(main);
  setHelp('home', {});
}

// ---- classic theme: the menu tree and its command field ----------------------------------------

function classicEasyAccess() {
  const leaf = (code) =>
    html`<a class="leaf" data-tx="${code}" tabindex="0">${code} – ${tr(S.tx[code].title)}</a>`;
  const catalog = listOr(S.meta && S.meta.tx, []);
  const folders = SPACES.filter((sp) => listOr(sp.modules, []).length)
    .map((sp) => {
      const mods = sp.modules
        .map((m) => {
          const mod = own(MODULES, m);
          const codes = catalog.filter((t) => t.module === m).map((t) => t.code);
          return html`<details><summary>${mod ? tr(mod) : m}</summary>${codes.map(leaf)}</details>`;
        });
      return html`<details><summary>${sp.icon + ' ' + tr(sp)}</summary>${mods}</details>`;
    });
  const favs = S.favs.filter((c) => S.tx[c]).map(leaf);
  return html`<div id="easy" class="page">
  <div class="classic-cmd"><input id="cl-cmd" placeholder="/nFB50" style="width:160px" aria-label="${L('Comando', 'Command')}" spellcheck="false" autocomplete="off">
    <button type="button" class="btn" id="cl-go" aria-label="${L('Esegui comando', 'Run command')}">✔</button>
    <h1>SAP Easy Access – ${L('Menu utente', 'User menu')} ${S.user && S.user.id}</h1></div>
  <div class="tree"><details open><summary>${L('Menu SAP', 'SAP menu')}</summary>${folders}</details>
    <details><summary>${L('Preferiti', 'Favorites')}</summary>${favs}</details></div>
</div>`;
}

function bindClassic(main) {
  const input = $('#cl-cmd', main);
  if (!input) return;
  const run = () => {
    const code = input.value.trim().replace(/^\/[no]/i, '').toUpperCase();
    if (S.tx[code]) location.hash = '#/tx/' + code;
    else toast(L('Transazione inesistente', 'Transaction does not exist'));
  };
  $('#cl-go', main).addEventListener('click', run);
  input.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    run();
  });
}

// ---- spaces --------------------------------------------------------------------------------------

function pageSpace(main, id) {
  const sp = SPACES.find((s) => s.id === id);
  if (!sp) {
    main.innerHTML = html`<div class="page"><h1>404</h1></div>`;
    return;
  }
  if (sp.id === 'learn') {
    pageLearn(main);
    return;
  }
  const title = (desc) => html`<div data-help="space_title"><h1>${sp.icon} ${tr(sp)}</h1>${desc}</div>`;
  if (sp.id === 'tools') {
    const link = (href, icon, title, sub) =>
      html`<a class="tile" href="${href}"><div class="kind" aria-hidden="true">${icon}</div><div class="tt">${title}</div><div class="ts">${sub}</div></a>`;
    main.innerHTML = html`<div class="page">${title('')}<div class="tiles">
      ${link('#/api', '🔌', U('api_explorer'), U('api_sub'))}
      ${link('#/se16', '🗄', 'SE16N', U('se16_sub'))}
      ${link('#/learn/integration', '📖', U('integration_guide'), 'OData · SOAP · CSRF')}
      ${['SU01', 'PFCG', 'SM20'].map(tile)}</div></div>`;
  } else {
    const catalog = listOr(S.meta && S.meta.tx, []);
    const quizzes = typeof QUIZ === 'object' && QUIZ ? QUIZ : {};
    const sections = listOr(sp.modules, []).map((m) => {
      const mod = own(MODULES, m) || { icon: '', it: m, en: m };
      const codes = catalog.filter((t) => t.module === m).map((t) => t.code);
      const quiz = mod.ch && listOr(own(quizzes, mod.ch), []).length;
      return html`<section data-module="${m}" data-help="space_section"><h2>${mod.icon} ${tr(mod)}<span class="sect-tools">
        ${mod.proc && html`<button type="button" data-proc="${mod.proc}" title="${U('process_diagram')}">📊 ${U('process')}</button>`}
        ${mod.ch && html`<a href="#/learn/${mod.ch}">📖 ${U('manual')}</a>`}
        ${quiz > 0 && html`<a href="#/quiz/${mod.ch}">❓ Quiz</a>`}</span></h2>
        <div class="tiles">${codes.map(tile)}</div></section>`;
    });
    main.innerHTML = html`<div class="page">${title(html`<p class="muted">${tr(sp.desc)}</p>`)}${sections}</div>`;
    for (const b of $$('[data-proc]', main)) b.addEventListener('click', () => openProcess(b.dataset.proc));
  }
  bindTiles(main.firstElementChild);
  setHelp('space', { id: sp.id });
}
