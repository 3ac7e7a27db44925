'use strict';
// The document display (route "doc"): the server's view of one document of any kind — its object
// header, its document flow, for a journal entry its lines as T accounts, and its tables — drawn
// from /api/doc alone. Every flow node and every document link of its tables opens the next
// display, so a student can walk a process from the order to the payment.
//
// Calls the shared core (core.js), the result tables (tables.js), and setHelp of the help panel by
// name, which stands in until its file is there (app.js).

// The T accounts of a journal entry's first table: one per account in order of first appearance,
// debit amounts on the left, credit amounts on the right.
function tAccountsHtml(table) {
  const accounts = new Map();
  for (const r of listOr(table && table.rows, [])) {
    if (!r || typeof r !== 'object' || r.gl == null || r.gl === '') continue;
    const key = String(r.gl);
    if (!accounts.has(key)) accounts.set(key, { text: r.text, dr: [], cr: [] });
    const amt = Number(r.amt) || 0;
    if (amt >= 0) accounts.get(key).dr.push(amt);
    else accounts.get(key).cr.push(-amt);
  }
  if (!accounts.size) return '';
  const side = (list) => list.map((v, i) => html`${i > 0 && html`<br>`}${nf(v, 2)}`);
  const ts = Array.from(accounts, ([gl, a]) => html`<div class="tacc"><div class="tn">${gl} ${a.text}</div>
    <div class="dr">${side(a.dr)}</div><div class="cr">${side(a.cr)}</div></div>`);
  return html`<section data-help="doc_t"><h2>${U('t_accounts')}</h2><div class="taccts">${ts}</div><p class="muted">${U('t_hint')}</p></section>`;
}

async function pageDoc(main, kind, id) {
  const k = String(kind || '');
  const ident = String(id || '');
  const path = '/api/doc/' + [k].concat(ident.split('/')).map(encodeURIComponent).join('/');
  const shown = location.hash;
  const r = await api(path);
  // The user may have moved on while the reply was under way: that page is not to be overwritten.
  if (location.hash !== shown) return;
  const back = html`<button type="button" class="btn small" id="docback">◀ ${U('back')}</button>`;
  if (!r || typeof r !== 'object' || r.error) {
    main.innerHTML = html`<div class="page"><div class="row">${back}</div>
      <div class="msg E" role="alert">${r && r.error ? r.error : L('Documento non trovato', 'Document not found')}</div></div>`;
    $('#docback', main).addEventListener('click', () => history.back());
    setHelp('doc', { kind: k });
    return;
  }
  const je = k === 'JE';
  // A journal entry's key is company, number and, when the link knows it, year.
  const [company = '', number = '', year = ''] = je ? ident.split('/') : [];
  const header = listOr(r.header, [])
    .filter((p) => Array.isArray(p))
    .map(
      ([label, value]) =>
        html`<div><span class="cap">${label}</span><b>${value == null || value === '' ? '—' : value}</b></div>`,
    );
  const flow = listOr(r.flow, []).filter((n) => n && typeof n === 'object');
  const tables = listOr(r.tables, []).filter((t) => t && typeof t === 'object');
  const nodes = flow.map(
    (n, i) =>
      html`${i > 0 && html`<span class="arr" aria-hidden="true">→</span>`}<a class="node" href="${docHref(n.kind, n.id)}">${docLabel(n.kind)} ${n.text}<small class="mono">${n.id}</small></a>`,
  );
  const flowHtml =
    flow.length > 0 && html`<h2>🔗 ${U('doc_flow')}</h2><div class="flow" data-help="doc_flow">${nodes}</div>`;
  const parts = tables.map((t, i) =>
    tablePart(t, {
      company: je ? company : '',
      file: (t.title || k) + '.csv',
      help: je && i === 0 ? 'doc_lines' : 'res_table',
    }),
  );
  const reversal =
    '#/tx/FB08/company=' + encodeURIComponent(company) + '&doc=' + encodeURIComponent(number) +
    (year ? '&year=' + encodeURIComponent(year) : '');
  main.innerHTML = html`<div class="page doc">
  <div class="row"><h1 class="grow">${docLabel(k)} · ${r.title}</h1>${back}
    ${je && html`<a class="btn small" id="docfb08" href="${reversal}">↩ FB08</a>`}</div>
  <div class="objhead card" data-help="doc_head">${header}</div>
  ${flowHtml}
  ${je && tables.length ? tAccountsHtml(tables[0]) : ''}
  ${parts.map((p) => p.html)}
</div>`;
  $('#docback', main).addEventListener('click', () => history.back());
  for (const p of parts) p.bind(main);
  setHelp('doc', { kind: k, id: ident });
}
