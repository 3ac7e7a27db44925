'use strict';
// Result tables and document links, drawn alike by the transaction screen, the document display
// and the table browser: a table of the server's form {title, cols, rows} as HTML, its document
// links and sorting, its CSV download, and the label and route of every document kind. Draws no
// page of its own (before printing, it draws the rest of every table it drew); calls only the
// shared core (core.js) and firstCompanyCode of the content.

const DOC_LABELS = {
  JE: ['📒 Doc. contabile', '📒 Journal entry'],
  PO: ['🛒 Ordine d\'acquisto', '🛒 Purchase order'],
  PR: ['📝 Richiesta d\'acquisto', '📝 Requisition'],
  SO: ['🧾 Ordine cliente', '🧾 Sales order'],
  DLV: ['🚚 Consegna', '🚚 Delivery'],
  BILL: ['💶 Fattura', '💶 Invoice'],
  MD: ['📦 Doc. materiale', '📦 Material doc'],
  BP: ['👤 Business Partner', '👤 Business Partner'],
  MAT: ['🔩 Materiale', '🔩 Material'],
  ORD: ['🏭 Ordine', '🏭 Order'],
  AS: ['🏗 Cespite', '🏗 Asset'],
};

// Result-table columns whose non-empty values name documents: column key -> document kind. The
// keys key, id and obj hold objects of changing kinds and are never links; doc is always a
// journal entry, a material document's column is md.
const LINK_COLS = {
  doc: 'JE', fi: 'JE', clr: 'JE', md: 'MD', po: 'PO', so: 'SO', dlv: 'DLV', bill: 'BILL', bp: 'BP',
  cust: 'BP', supp: 'BP', mat: 'MAT', material: 'MAT', asset: 'AS', order: 'ORD',
  key: null, id: null, obj: null,
};

function docLabel(kind) {
  const pair = own(DOC_LABELS, kind);
  return pair ? L(pair[0], pair[1]) : String(kind == null ? '' : kind);
}

// The route of a document's display. Each part of the id is encoded on its own, so that a
// journal entry's "company/number" keeps its slash as a separator of the hash.
function docHref(kind, id) {
  const parts = [String(kind == null ? '' : kind)].concat(String(id == null ? '' : id).split('/'));
  return '#/doc/' + parts.map(encodeURIComponent).join('/');
}

function colLabel(col) {
  return langPart(col.l == null || col.l === '' ? col.k : col.l);
}

// The kind of document a column's values name, or null. A quantity or an amount is never a
// document, whatever its key (a sales order's delivered quantity is "dlv").
function linkKind(col) {
  return col.t === 'a' || col.t === 'n' ? null : own(LINK_COLS, col.k) || null;
}

function isTotalRow(cols, row) {
  const first = cols.length ? row[cols[0].k] : null;
  return typeof first === 'string' && first.startsWith('Σ');
}

// A cell's value as the table shows it; sorting compares these texts.
function cellText(col, value) {
  if (value == null || value === '') return '';
  if (linkKind(col)) return String(value);
  if (col.t === 'a') return nf(value, 2);
  // A quantity with the decimals it has, up to the three that stock keeps.
  if (col.t === 'n') return nf(value, 0, 3);
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

function numCell(value, text) {
  const n = Number(value);
  return `<td class="n${Number.isFinite(n) && n < 0 ? ' neg' : ''}">${esc(text)}</td>`;
}

// `links` is the row's own "links" object, where the server names the whole key of a document
// that the cell holds by its number alone (an ACDOCA line's clearing document).
function cellHtml(col, value, company, year, links) {
  const text = cellText(col, value);
  if (text === '') return '<td></td>';
  const kind = linkKind(col);
  if (kind) {
    const whole = links && typeof links === 'object' ? own(links, col.k) : null;
    const target = typeof whole === 'string' ? whole : linkId(kind, text, company, col.k === 'doc' ? year : '');
    return `<td><a class="doclink" data-kind="${kind}" data-id="${esc(text)}" href="${esc(docHref(kind, target))}">${esc(text)}</a></td>`;
  }
  if (col.t === 'a' || col.t === 'n') return numCell(value, text);
  return `<td>${esc(text)}</td>`;
}

// The company of the journal entries and assets that a row names by number alone: the row's own
// company code where it has one (a report over several companies, or ACDOCA's RBUKRS), else the
// table's.
function rowCompany(row, company) {
  for (const code of [row.company, row.RBUKRS]) {
    if (typeof code === 'string' && code !== '') return code;
  }
  return company;
}

// The year of the row's own journal entry, as the table browser's rows of entries and lines hold
// it, or ''. Numbers start again every year, so a link without it could open another year's entry.
function rowYear(row) {
  const year = row.year;
  return /^[0-9]{4}$/.test(String(year == null ? '' : year)) ? String(year) : '';
}

// ---- drawing -------------------------------------------------------------------------------
//
// A table draws its first rows with the page and the others as the reader scrolls towards them:
// a report of thousands of rows is on screen in the time of one of a few hundred, as laying out
// every row before the first ones show is what made it slow. Everything else a table offers works
// on the rows' data, drawn or not: the totals, the sorting (which orders the data and draws the
// first rows again) and the CSV file; before printing, every table draws all its rows.

const TABLE_FIRST_ROWS = 200;
const TABLE_MORE_ROWS = 200;

// A table's model: its columns, its rows (the server's, whole), the company its journal entries
// belong to, the order in which the rows are drawn (indices into rows), how many of them are drawn,
// the sort keys of each column sorted by so far, and the added totals row's markup (or '').
function tableModel(table, company) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  return { cols, rows, company, order: rows.map((r, i) => i), drawn: 0, keys: [], totHtml: '' };
}

// The rows at the places from `from` to `to` of the model's order.
function rowsHtml(m, from, to) {
  let html = '';
  for (let i = from; i < to; i++) {
    const r = m.rows[m.order[i]];
    const co = rowCompany(r, m.company);
    const year = rowYear(r);
    html += `<tr${isTotalRow(m.cols, r) ? ' class="tot"' : ''}>${m.cols.map((c) => cellHtml(c, r[c.k], co, year, r.links)).join('')}</tr>`;
  }
  return html;
}

// The row added below a table with more than one row and a column that the server states adds up
// ("sum"), unless the server sent a totals row: "Σ" and the sum of each such column over all rows.
// Which columns add up is the table's to say: a price, a cumulative or a book value carried from
// row to row has no total, nor has a column of two currencies or units.
function totalsHtml(cols, rows) {
  const adds = (c) => c.sum === true && (c.t === 'a' || c.t === 'n');
  if (rows.length < 2 || !cols.some(adds) || rows.some((r) => isTotalRow(cols, r))) return '';
  const cells = cols.map((c, i) => {
    if (i === 0) return '<td>Σ</td>';
    if (!adds(c)) return '<td></td>';
    const sum = rows.reduce((s, r) => s + amountOf(r[c.k]), 0);
    // Amounts in cents and quantities in the thousandths stock keeps, never a negative zero: a
    // balanced column sums to a tiny residue.
    const scale = c.t === 'a' ? 100 : 1000;
    const total = Math.round(sum * scale) / scale + 0;
    return numCell(total, cellText(c, total));
  });
  return `<tr class="tot">${cells.join('')}</tr>`;
}

function amountOf(value) {
  if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '')) return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

// Models of tables drawn by tableHtml that bindTable has not taken yet, by the number their markup
// carries. A table drawn and never bound (markup read, not shown) stays behind: the oldest entries
// go once there are more than a page draws at a time.
const TABLES_UNBOUND = new Map();
const TABLES_UNBOUND_MAX = 32;
let tablesDrawn = 0;
// The model of each bound table, by its element.
const TABLE_MODELS = new WeakMap();

// A result table as HTML, its first rows drawn. `company`, when given, is the company the table is
// about (the journal entry on display, the company a report was run for): a journal entry that a
// cell names by its number alone belongs to it, unless its row names a company of its own.
function tableHtml(table, company) {
  const m = tableModel(table, company);
  m.totHtml = totalsHtml(m.cols, m.rows);
  m.drawn = Math.min(m.rows.length, TABLE_FIRST_ROWS);
  const id = ++tablesDrawn;
  TABLES_UNBOUND.set(id, m);
  if (TABLES_UNBOUND.size > TABLES_UNBOUND_MAX) {
    TABLES_UNBOUND.delete(TABLES_UNBOUND.keys().next().value);
  }
  // The headings are buttons, so that a column is sorted from the keyboard as well.
  const head = m.cols
    .map((c) => `<th><button type="button" class="sort">${esc(colLabel(c))}</button></th>`)
    .join('');
  return `<table class="grid" data-tbl="${id}"><thead><tr>${head}</tr></thead><tbody>${rowsHtml(m, 0, m.drawn)}${m.totHtml}</tbody></table>`;
}

// The id of a linked document as its display takes it: a journal entry named by its number alone
// belongs to `company`, else to the client's first company, and to `year` when one is given; an
// asset's number names the first company's asset, so the asset of another company carries its
// company.
function linkId(kind, id, company, year) {
  if (id.includes('/')) return id;
  if (kind === 'JE') return (company || firstCompanyCode(S)) + '/' + id + (year ? '/' + year : '');
  if (kind === 'AS' && company && company !== firstCompanyCode(S)) return company + '/' + id;
  return id;
}

// Sorting and the drawing of the further rows for the tables drawn by tableHtml inside `root`;
// their document links come with their targets, written in the same pass as the rest of the
// markup.
function bindTable(root) {
  for (const table of $$('table.grid[data-tbl]', root)) {
    const id = Number(table.dataset.tbl);
    const m = TABLES_UNBOUND.get(id);
    if (!m) continue;
    TABLES_UNBOUND.delete(id);
    m.table = table;
    TABLE_MODELS.set(table, m);
    $$('thead th', table).forEach((th, i) => th.addEventListener('click', () => sortTable(table, i)));
    // Rows come within reach when they near the visible part of the box the table scrolls in.
    m.watch = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) drawRows(m, TABLE_MORE_ROWS);
      },
      { root: table.closest('.tbl-wrap'), rootMargin: '0px 0px 600px 0px' },
    );
    watchLastRow(m);
  }
}

// Watches the last drawn row while rows remain to be drawn.
function watchLastRow(m) {
  m.watch.disconnect();
  if (m.drawn < m.order.length) m.watch.observe(m.table.tBodies[0].rows[m.drawn - 1]);
}

// Draws the next `count` rows of the order, above the added totals row.
function drawRows(m, count) {
  const to = Math.min(m.order.length, m.drawn + count);
  if (to <= m.drawn) return;
  const html = rowsHtml(m, m.drawn, to);
  const tbody = m.table.tBodies[0];
  if (m.totHtml) tbody.lastElementChild.insertAdjacentHTML('beforebegin', html);
  else tbody.insertAdjacentHTML('beforeend', html);
  m.drawn = to;
  watchLastRow(m);
}

// A printed table shows every row.
window.addEventListener('beforeprint', () => {
  for (const table of $$('table.grid[data-tbl]')) {
    const m = TABLE_MODELS.get(table);
    if (m) drawRows(m, m.order.length);
  }
});

// Sorts the rows by column `i`, ascending on the first click and then alternating; the server's
// totals rows go last, below them the added one. The first rows of the new order are drawn, from
// the top.
function sortTable(table, i) {
  const m = TABLE_MODELS.get(table);
  const col = m && m.cols[i];
  if (!col) return;
  const down = table.dataset.sortCol === String(i) && table.dataset.sortDir === 'asc';
  table.dataset.sortCol = String(i);
  table.dataset.sortDir = down ? 'desc' : 'asc';
  if (!m.keys[i]) m.keys[i] = m.rows.map((r) => sortKey(cellText(col, r[col.k])));
  const keys = m.keys[i];
  const body = m.order.filter((j) => !isTotalRow(m.cols, m.rows[j]));
  body.sort((a, b) => (down ? -1 : 1) * compareKeys(keys[a], keys[b]));
  m.order = body.concat(m.order.filter((j) => isTotalRow(m.cols, m.rows[j])));
  m.drawn = Math.min(m.order.length, TABLE_FIRST_ROWS);
  table.tBodies[0].innerHTML = rowsHtml(m, 0, m.drawn) + m.totHtml;
  $$('thead th', table).forEach((th, j) => {
    if (j === i) th.setAttribute('aria-sort', down ? 'descending' : 'ascending');
    else th.removeAttribute('aria-sort');
  });
  const box = table.closest('.tbl-wrap');
  if (box) box.scrollTop = 0;
  watchLastRow(m);
}

// A cell as a number when its text is one as the interface writes it (Italian: "." groups
// thousands and "," is the decimal mark; English: "," groups thousands), else as text.
function sortKey(text) {
  const t = text.trim();
  if (/^-?[\d.,]+$/.test(t) && /\d/.test(t)) {
    const n = Number(S.lang === 'en' ? t.replace(/,/g, '') : t.replace(/\./g, '').replace(',', '.'));
    if (Number.isFinite(n)) return { num: n, text: t };
  }
  return { num: null, text: t };
}

function compareKeys(a, b) {
  if (a.num !== null && b.num !== null) return a.num - b.num;
  return a.text.localeCompare(b.text, S.lang);
}

// A number's plain decimal form, never an exponent.
function plainNumber(n) {
  const s = String(n);
  return /e/i.test(s) ? n.toFixed(20).replace(/\.?0+$/, '') : s;
}

// A result table as CSV: ";" between fields, every field quoted, CR LF between lines. The first
// line keeps the column labels as the server sent them, both languages.
function toCsv(table) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  const quote = (v) => '"' + String(v).replace(/"/g, '""') + '"';
  const value = (v) => {
    if (v == null) return '';
    if (typeof v === 'number') {
      const s = plainNumber(v);
      return S.lang === 'en' ? s : s.replace('.', ',');
    }
    return typeof v === 'object' ? JSON.stringify(v) : String(v);
  };
  const lines = [cols.map((c) => quote(c.l == null ? '' : c.l)).join(';')];
  for (const r of rows) lines.push(cols.map((c) => quote(value(r[c.k]))).join(';'));
  return lines.join('\r\n');
}

// Offers `text` as a file: UTF-8 with a byte-order mark, which spreadsheet programs need to read
// accented letters right.
function download(name, text, type) {
  const url = URL.createObjectURL(new Blob(['\ufeff' + text], { type: type || 'text/csv' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
