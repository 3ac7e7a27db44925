'use strict';
// Result tables and document links, drawn alike by the transaction screen, the document display
// and the table browser: a table of the server's form {title, cols, rows} as HTML, its document
// links and sorting, its CSV download, and the label and route of every document kind. Draws no
// page of its own; calls only the shared core (core.js) and firstCompanyCode of the content.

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

// A column heading in the interface language: the server joins the two texts with one "/".
function colLabel(col) {
  const text = String(col.l == null || col.l === '' ? (col.k == null ? '' : col.k) : col.l);
  const parts = text.split('/');
  return parts.length === 2 ? parts[S.lang === 'en' ? 1 : 0] : text;
}

function isTotalRow(cols, row) {
  const first = cols.length ? row[cols[0].k] : null;
  return typeof first === 'string' && first.startsWith('Σ');
}

function numCell(value, decimals) {
  const n = Number(value);
  return `<td class="n${Number.isFinite(n) && n < 0 ? ' neg' : ''}">${esc(nf(value, decimals))}</td>`;
}

function cellHtml(col, value, company) {
  if (value == null || value === '') return '<td></td>';
  const kind = own(LINK_COLS, col.k);
  if (kind) {
    const id = String(value);
    return `<td><a class="doclink" data-kind="${kind}" data-id="${esc(id)}" href="${esc(docHref(kind, linkId(kind, id, company)))}">${esc(id)}</a></td>`;
  }
  if (col.t === 'a') return numCell(value, 2);
  if (col.t === 'n') return numCell(value, String(value).includes('.') ? 2 : 0);
  if (typeof value === 'object') return `<td>${esc(JSON.stringify(value))}</td>`;
  return `<td>${esc(value)}</td>`;
}

// The company of the journal entries that a row names by number alone: the row's own company code
// where it has one (a report over several companies), else the table's.
function rowCompany(row, company) {
  const code = row.company;
  return typeof code === 'string' && code !== '' ? code : company;
}

// A result table as HTML. `company`, when given, is the company the table is about (the journal
// entry on display, the company a report was run for): a journal entry that a cell names by its
// number alone belongs to it, unless its row names a company of its own.
function tableHtml(table, company) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  const head = cols.map((c) => `<th>${esc(colLabel(c))}</th>`).join('');
  const body = rows.map((r) => {
    const co = rowCompany(r, company);
    return `<tr${isTotalRow(cols, r) ? ' class="tot"' : ''}>${cols.map((c) => cellHtml(c, r[c.k], co)).join('')}</tr>`;
  });
  const amounts = cols.some((c) => c.t === 'a');
  if (rows.length > 1 && amounts && !rows.some((r) => isTotalRow(cols, r))) {
    const cells = cols.map((c, i) => {
      if (i === 0) return '<td>Σ</td>';
      if (c.t !== 'a') return '<td></td>';
      const sum = rows.reduce((s, r) => s + amountOf(r[c.k]), 0);
      // In cents, and never a negative zero: a balanced column sums to a tiny residue.
      return numCell(Math.round(sum * 100) / 100 + 0, 2);
    });
    body.push(`<tr class="tot">${cells.join('')}</tr>`);
  }
  return `<table class="grid"><thead><tr>${head}</tr></thead><tbody>${body.join('')}</tbody></table>`;
}

function amountOf(value) {
  if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '')) return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

// The id of a linked document as its display takes it: a journal entry named by its number alone
// belongs to `company`, else to the client's first company; an asset's number names the first
// company's asset, so the asset of another company carries its company.
function linkId(kind, id, company) {
  if (id.includes('/')) return id;
  if (kind === 'JE') return (company || firstCompanyCode(S)) + '/' + id;
  if (kind === 'AS' && company && company !== firstCompanyCode(S)) return company + '/' + id;
  return id;
}

// Sorting for the tables drawn by tableHtml inside `root`; their document links come with their
// targets, written in the same pass as the rest of the markup.
function bindTable(root) {
  for (const table of $$('table.grid', root)) {
    $$('thead th', table).forEach((th, i) => th.addEventListener('click', () => sortTable(table, i)));
  }
}

// Sorts the rows by column `i`, ascending on the first click and then alternating; totals rows stay
// last.
function sortTable(table, i) {
  const down = table.dataset.sortCol === String(i) && table.dataset.sortDir === 'asc';
  table.dataset.sortCol = String(i);
  table.dataset.sortDir = down ? 'desc' : 'asc';
  const tbody = table.tBodies[0];
  const rows = Array.from(tbody.rows);
  const keyed = rows
    .filter((r) => !r.classList.contains('tot'))
    .map((r) => ({ r, key: sortKey(r.cells[i] ? r.cells[i].textContent : '') }));
  keyed.sort((a, b) => (down ? -1 : 1) * compareKeys(a.key, b.key));
  tbody.append(...keyed.map((k) => k.r), ...rows.filter((r) => r.classList.contains('tot')));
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
