'use strict';
// The table browser SE16N (route "se16"): the list of /api/tables to choose from, a row limit, and
// the chosen table of /api/table drawn as a result table with its sorting, document links and CSV
// download. It runs once right away, for the table the route names or the first of the list; a
// table cut at the limit says how many rows it holds.
//
// Calls the shared core (core.js), the result tables (tables.js), and setHelp of the help panel by
// name, which stands in until its file is there (app.js).

async function pageSe16(main, table) {
  const shown = location.hash;
  const list = await api('/api/tables');
  // The user may have moved on while the reply was under way: that page is not to be overwritten.
  if (location.hash !== shown) return;
  if (!Array.isArray(list)) {
    main.innerHTML = html`<div class="page"><div class="msg E" role="alert">${list && list.error}</div></div>`;
    return;
  }
  const tables = list.filter((t) => t && typeof t === 'object');
  const options = tables.map(
    (t) => html`<option value="${t.name}"${t.name === table && ' selected'}>${t.name} – ${tr(t)}</option>`,
  );
  main.innerHTML = html`<div class="page">
  <h1>SE16N – ${U('data_browser')}</h1><p class="muted">${U('se16_sub')}</p>
  <div class="row">
    <label class="field">${L('Tabella', 'Table')}<select id="se16t">${options}</select></label>
    <label class="field">${U('max_rows')}<input id="se16n" value="200" inputmode="numeric" style="width:80px"></label>
    <button type="button" class="btn pri" id="se16go">▶ ${U('execute')}</button>
  </div>
  <div id="se16res" aria-live="polite"></div>
</div>`;
  const select = $('#se16t', main);
  // A name that is not in the list selects nothing: the request for it shows the server's error.
  if (table != null && !tables.some((t) => t.name === table)) select.value = '';
  const run = async () => {
    const area = $('#se16res', main);
    area.innerHTML = html`<span class="spinner"></span>`;
    const name = select.value;
    let r;
    try {
      r = await api(
        '/api/table/' + encodeURIComponent(name) + '?top=' + encodeURIComponent($('#se16n', main).value),
      );
    } catch (e) {
      r = { error: e.message };
    }
    if (!area.isConnected) return;
    if (!r || typeof r !== 'object' || r.error) {
      area.innerHTML = html`<div class="msg E" role="alert">${r && r.error}</div>`;
      return;
    }
    const rows = listOr(r.rows, []).length;
    // A table that holds more rows than the limit let through says how many, and how to see them.
    const total = Number.isSafeInteger(r.total) && r.total > rows ? r.total : rows;
    const count = total > rows ? `${nf(rows, 0)} ${U('rows_of')} ${nf(total, 0)}` : nf(rows, 0);
    const more = total > rows && html`<p class="muted" id="se16more">${U('more_rows')}</p>`;
    const part = tablePart(r, {
      title: html`${r.title} · ${count} ${total === 1 ? L('riga', 'row') : U('rows')}`,
      file: String(r.title || name) + '.csv',
      help: 'res_table',
      note: more,
    });
    area.innerHTML = html`${part.html}`;
    part.bind(area);
  };
  $('#se16go', main).addEventListener('click', run);
  $('#se16n', main).addEventListener('keydown', (e) => {
    if (e.key === 'Enter') run();
  });
  setHelp('se16', { table: select.value });
  await run();
}
