'use strict';
// Result tables and document links, drawn alike by the transaction screen, the document display
// and the table browser: a table of the server's form {title, cols, rows} as one part of a page
// (tablePart: its heading, CSV download, box, rows, document links and sorting), and the label and
// route of every document kind. Draws no page of its own (while the page is idle, and before
// printing, it draws the rest of every table it drew); calls only the shared core (core.js) and
// firstCompanyCode of the content.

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

// A table's rows in one form whichever the server sent: each row the list of its columns' values
// in the columns' order, followed by an object of its other members when it has any. The
// transaction screen asks for its rows so (a long report is read sooner); every other reply holds
// them as objects, turned into lists here.
function tableRows(table, cols) {
  const rows = listOr(table && table.rows, []).filter((r) => r && typeof r === 'object');
  if (rows.every(Array.isArray)) return rows;
  const keys = new Set(cols.map((c) => c.k));
  return rows.map((r) => {
    if (Array.isArray(r)) return r;
    const values = cols.map((c) => own(r, c.k));
    const rest = Object.keys(r).filter((k) => !keys.has(k));
    if (rest.length) values.push(Object.fromEntries(rest.map((k) => [k, r[k]])));
    return values;
  });
}

// A row's member that is not one of its cells (or is), by its key: `at` maps a column's key to
// its column.
function rowMember(cols, at, row, key) {
  const i = at.get(key);
  if (i !== undefined) return row[i];
  const rest = row[cols.length];
  return rest && typeof rest === 'object' && !Array.isArray(rest) ? own(rest, key) : undefined;
}

function isTotalRow(row) {
  const first = row[0];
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

// The status markers of line items: each one's look (app.css) and what it says. They are drawn as
// dots of their colours, named for assistive technology: as text, every row of a long report would
// cost a slow laptop a glyph of a colour font that its own fonts lack.
const STATUS_MARKS = {
  '🟢': ['cleared', 'pareggiata', 'cleared'],
  '🔴': ['overdue', 'aperta e scaduta', 'open and overdue'],
  '🟡': ['open', 'aperta', 'open'],
};

function numCell(value, text) {
  const n = Number(value);
  return html`<td class="n${Number.isFinite(n) && n < 0 ? ' neg' : ''}">${text}</td>`;
}

// `links` is the row's own "links" object, where the server names the whole key of a document
// that the cell holds by its number alone (an ACDOCA line's clearing document).
function cellHtml(col, value, company, year, links) {
  const text = cellText(col, value);
  if (text === '') return html`<td></td>`;
  const kind = linkKind(col);
  if (kind) {
    const whole = links && typeof links === 'object' ? own(links, col.k) : null;
    const target = typeof whole === 'string' ? whole : linkId(kind, text, company, col.k === 'doc' ? year : '');
    return html`<td><a class="doclink" data-kind="${kind}" data-id="${text}" href="${docHref(kind, target)}">${text}</a></td>`;
  }
  if (col.t === 'a' || col.t === 'n') return numCell(value, text);
  const mark = own(STATUS_MARKS, text);
  if (mark) return html`<td><span class="mark ${mark[0]}" role="img" aria-label="${L(mark[1], mark[2])}"></span></td>`;
  return html`<td>${text}</td>`;
}

// The company of the journal entries and assets that a row names by number alone: the row's own
// company code where it has one (a report over several companies, or ACDOCA's RBUKRS), else the
// table's.
function rowCompany(m, row) {
  for (const code of [rowMember(m.cols, m.at, row, 'company'), rowMember(m.cols, m.at, row, 'RBUKRS')]) {
    if (typeof code === 'string' && code !== '') return code;
  }
  return m.company;
}

// The year of the row's own journal entry, as the table browser's rows of entries and lines hold
// it, or ''. Numbers start again every year, so a link without it could open another year's entry.
function rowYear(m, row) {
  const year = rowMember(m.cols, m.at, row, 'year');
  return /^[0-9]{4}$/.test(String(year == null ? '' : year)) ? String(year) : '';
}

// ---- drawing -------------------------------------------------------------------------------
//
// Every row of a table comes into the page, so that the browser's find sees each of them, and a
// report of thousands of rows is on screen in the time of one of a few dozen:
// - the first rows are drawn with the page, the others group by group while the page is idle, and
//   at once when the reader scrolls towards the end of those drawn; a group is small enough to be
//   drawn within one frame of a slow laptop;
// - the table is a grid whose columns have widths worked out from all its rows before the first
//   is drawn, so that a group added lays out nothing but itself;
// - each group of rows is a row group (tbody) that the browser neither lays out nor paints while
//   it is off screen (content-visibility), standing meanwhile at the height its rows take;
// - a sort orders the rows' data and moves the rows drawn to their new places: those of the
//   groups in view at once, the others while the page is idle or as they come into view; the
//   rows not drawn yet come as before.
// Everything else works on the rows' data, drawn or not: the totals (the table's foot), the CSV
// file; before printing, every table draws all its rows.

// Cells of a group: the rows of a group are as many as make about that many cells.
const TABLE_GROUP_CELLS = 240;
const TABLE_GROUP_ROWS_MIN = 10;
const TABLE_GROUP_ROWS_MAX = 50;
// The first group fills the table's box, which is at most 70% of the window's height (app.css),
// with rows about this high in pixels: no more, since a sort draws the rows of the groups in view
// again.
const TABLE_ROW_PX = 28;
// What a step of the drawing is taken to cost, in milliseconds, until one has been timed.
const TABLE_STEP_MS = 8;
// Idle time of at least this many milliseconds holds any step: the page expects no frame before
// it has ended (an idle page's time comes in periods of 50 ms).
const TABLE_IDLE_MS = 40;
// A page scrolled this long ago, in milliseconds, or less, is still being scrolled.
const TABLE_SCROLL_MS = 250;
// The bounds of a column's width, in characters; a longer text wraps.
const TABLE_COL_MIN_CH = 4;
const TABLE_COL_MAX_CH = 48;

// A table's model: its columns, each column's key to its place, its rows (the server's, whole, as
// tableRows gives them), the company its journal entries belong to, the order in which the rows
// stand (indices into rows) and each row's place in it, the rows of the first group, how many of
// the places are drawn, the rows of a group after the first, the height of a row once the first
// group is on screen, each row's element once drawn and the group it stands in, the groups whose
// rows are not yet those of their places (after a sort), the sort keys of each column sorted by so
// far, the added totals row's markup (or ''), and for the drawing while idle: what a step lately
// took, when the table's box was last scrolled and whether the rows drawn end near its view.
function tableModel(table, company) {
  const cols = listOr(table && table.cols, []).filter((c) => c && typeof c === 'object');
  const rows = tableRows(table, cols);
  const at = new Map();
  cols.forEach((c, i) => {
    if (!at.has(c.k)) at.set(c.k, i);
  });
  // An even number, so that rows striped in turn stay so across groups.
  const per = 2 * Math.round(TABLE_GROUP_CELLS / Math.max(1, cols.length) / 2);
  const fill = 2 * Math.ceil(((window.innerHeight || 800) * 0.7) / TABLE_ROW_PX / 2);
  return {
    cols,
    at,
    rows,
    company,
    order: rows.map((r, i) => i),
    place: null,
    first: Math.min(rows.length, Math.max(TABLE_GROUP_ROWS_MIN, fill)),
    drawn: 0,
    per: Math.min(TABLE_GROUP_ROWS_MAX, Math.max(TABLE_GROUP_ROWS_MIN, per)),
    rowHeight: 0,
    trs: new Array(rows.length),
    rowOf: new WeakMap(),
    home: new Int32Array(rows.length).fill(-1),
    unplaced: new Set(),
    keys: [],
    totHtml: '',
    idle: 0,
    step: TABLE_STEP_MS,
    scrolled: -Infinity,
  };
}

// The markup of row `j` of the server's rows.
function rowHtml(m, j) {
  const r = m.rows[j];
  const co = rowCompany(m, r);
  const year = rowYear(m, r);
  const links = rowMember(m.cols, m.at, r, 'links');
  return html`<tr${isTotalRow(r) && html` class="tot"`}>${m.cols.map((c, i) => cellHtml(c, r[i], co, year, links))}</tr>`;
}

// The group of the rows at the places from `from` to `to` of the model's order. A group after the
// first stands at the height its rows take while it is off screen.
function groupHtml(m, from, to) {
  const rows = [];
  for (let i = from; i < to; i++) rows.push(rowHtml(m, m.order[i]));
  const height = from > 0 && m.rowHeight ? `contain-intrinsic-height: auto ${(to - from) * m.rowHeight}px` : '';
  return html`<tbody${height && html` style="${height}"`}>${rows}</tbody>`;
}

// The places of group `g`: [from, to).
function groupPlaces(m, g) {
  const first = m.first;
  const from = g === 0 ? 0 : first + (g - 1) * m.per;
  return [from, Math.min(m.drawn, g === 0 ? first : from + m.per)];
}

// The group of place `at`.
function placeGroup(m, at) {
  const first = m.first;
  return at < first ? 0 : 1 + Math.floor((at - first) / m.per);
}

// Takes the elements of the rows that group `g` has just been given, in the order of its places.
function keepRows(m, g) {
  const group = m.table.tBodies[g];
  const [from] = groupPlaces(m, g);
  Array.prototype.forEach.call(group.rows, (tr, k) => {
    const j = m.order[from + k];
    m.trs[j] = tr;
    m.rowOf.set(tr, j);
    m.home[j] = g;
  });
}

// The width of each column in characters: its longest text, the heading's a little wider for its
// weight, within bounds. An amount's or number's longest text is that of its largest value. One
// pass over the rows, which may be thousands.
function columnWidths(cols, rows) {
  const numeric = cols.map((c) => c.t === 'a' || c.t === 'n');
  const longest = cols.map((c) => Math.ceil(colLabel(c).length * 1.1));
  const largest = cols.map(() => 0);
  const decimals = cols.map((c) => c.t === 'a');
  for (const r of rows) {
    for (let i = 0; i < cols.length; i++) {
      const v = r[i];
      if (v == null) continue;
      if (numeric[i]) {
        const n = Math.abs(Number(v));
        if (Number.isFinite(n) && n > largest[i]) largest[i] = n;
        if (!decimals[i]) decimals[i] = typeof v === 'number' ? !Number.isInteger(v) : String(v).includes('.');
      } else {
        const n = typeof v === 'string' ? v.length : (typeof v === 'object' ? JSON.stringify(v) : String(v)).length;
        if (n > longest[i]) longest[i] = n;
      }
    }
  }
  return cols.map((c, i) => {
    const text = numeric[i] ? Math.max(longest[i], nf(-largest[i], cols[i].t === 'a' ? 2 : decimals[i] ? 3 : 0).length) : longest[i];
    return Math.min(TABLE_COL_MAX_CH, Math.max(TABLE_COL_MIN_CH, text));
  });
}

// The row added below a table with more than one row and a column that the server states adds up
// ("sum"), unless the server sent a totals row: "Σ" and the sum of each such column over all rows.
// Which columns add up is the table's to say: a price, a cumulative or a book value carried from
// row to row has no total, nor has a column of two currencies or units.
function totalsHtml(cols, rows) {
  const adds = (c) => c.sum === true && (c.t === 'a' || c.t === 'n');
  if (rows.length < 2 || !cols.some(adds) || rows.some(isTotalRow)) return '';
  const cells = cols.map((c, i) => {
    if (i === 0) return html`<td>Σ</td>`;
    if (!adds(c)) return html`<td></td>`;
    const sum = rows.reduce((s, r) => s + amountOf(r[i]), 0);
    // Amounts in cents and quantities in the thousandths stock keeps, never a negative zero: a
    // balanced column sums to a tiny residue.
    const scale = c.t === 'a' ? 100 : 1000;
    const total = Math.round(sum * scale) / scale + 0;
    return numCell(total, cellText(c, total));
  });
  return html`<tr class="tot">${cells}</tr>`;
}

function amountOf(value) {
  if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '')) return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

// The model of each table on the page, by its element: what the sort and the print find it by.
const TABLE_MODELS = new WeakMap();
// Tables made so far, which names each one's element apart from the others on the page.
let tablesMade = 0;

// A result table as a part of a page: a heading with its title and a button that downloads it as
// CSV, an optional note, and the table in a box of its own that scrolls, its first group of rows
// drawn. The part holds the table's model from its markup to its binding, so that nothing else
// links the two: `html` is the markup to put into the page, and `bind(root)`, once it is there,
// brings the part to life inside `root` (sorting, the further rows, the download).
// `title`: the heading (the table's own title when not given); `file`: the CSV file's name;
// `company`: the company the table is about (the journal entry on display, the company a report
// was run for), to which a journal entry that a cell names by its number alone belongs, unless its
// row names a company of its own; `help`: the part's zone of the help overlay; `note`: markup
// under the heading.
function tablePart(table, { title, file, company, help, note } = {}) {
  const m = tableModel(table, company);
  m.totHtml = totalsHtml(m.cols, m.rows);
  m.drawn = m.first;
  const id = String(++tablesMade);
  const heading = title == null ? table && table.title : title;
  return {
    html: html`<div class="rtable"${help && html` data-help="${help}"`}>
      <div class="row"><h2 class="grow part">${heading}</h2>
      <button type="button" class="btn small" data-csv>⬇ CSV</button></div>${note}
      <div class="tbl-wrap">${gridHtml(m, id)}</div></div>`,
    bind(root) {
      const grid = $(`table.grid[data-tbl="${id}"]`, root);
      if (!grid || TABLE_MODELS.has(grid)) return;
      bindGrid(m, grid);
      const button = $('[data-csv]', grid.closest('.rtable'));
      const name = file || String((table && table.title) || '') + '.csv';
      button.addEventListener('click', () => download(name, toCsv(table), 'text/csv'));
    },
  };
}

// The table of a model as markup, its first group of rows drawn.
function gridHtml(m, id) {
  // A cell's padding is 8 pixels on each side; a column takes its share of a wider box.
  const widths = columnWidths(m.cols, m.rows);
  const cols = widths.map((ch) => `minmax(calc(${ch}ch + 17px), 1fr)`).join(' ');
  const least = `calc(${widths.reduce((a, b) => a + b, 0)}ch + ${17 * widths.length}px)`;
  // The headings are buttons, so that a column is sorted from the keyboard as well.
  const head = m.cols.map((c) => html`<th><button type="button" class="sort">${colLabel(c)}</button></th>`);
  return html`<table class="grid" data-tbl="${id}" style="--cols: ${cols}; --min: ${least}"><thead><tr>${head}</tr></thead>${groupHtml(m, 0, m.drawn)}${m.totHtml && html`<tfoot>${m.totHtml}</tfoot>`}</table>`;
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

// Sorting and the drawing of the further rows for the table `grid` of model `m`; its document
// links came with their targets, written in the same pass as the rest of the markup.
function bindGrid(m, grid) {
  m.table = grid;
  TABLE_MODELS.set(grid, m);
  if (grid.tBodies.length) keepRows(m, 0);
  $$('thead th', grid).forEach((th, i) => th.addEventListener('click', () => sortTable(grid, i)));
  m.box = grid.closest('.tbl-wrap');
  const scrolled = () => {
    m.scrolled = performance.now();
  };
  (m.box || window).addEventListener('scroll', scrolled, { passive: true });
  // Rows come at once when the end of those drawn nears the visible part of the table's box.
  m.watch = new IntersectionObserver(
    (entries) => {
      if (entries.some((e) => e.isIntersecting) && !m.unplaced.size) drawGroup(m);
    },
    { root: m.box, rootMargin: '0px 0px 600px 0px' },
  );
  watchEnd(m);
  drawLater(m);
}

// Watches the last row drawn while rows remain to be drawn.
function watchEnd(m) {
  m.watch.disconnect();
  const bodies = m.table.tBodies;
  const last = bodies.length ? bodies[bodies.length - 1].lastElementChild : null;
  if (m.drawn < m.order.length && last) m.watch.observe(last);
}

// Draws the next group of the order, above the table's foot. The first group is on screen by
// then: the height of its rows is that of the groups while they are off screen.
function drawGroup(m) {
  const to = Math.min(m.order.length, m.drawn + m.per);
  if (to <= m.drawn) return;
  if (!m.rowHeight) {
    const first = m.table.tBodies[0];
    const height = first ? first.getBoundingClientRect().height : 0;
    if (height > 0) m.rowHeight = Math.round((height / first.rows.length) * 100) / 100;
  }
  const group = groupHtml(m, m.drawn, to);
  const foot = m.table.tFoot;
  if (foot) foot.insertAdjacentHTML('beforebegin', html`${group}`);
  else m.table.insertAdjacentHTML('beforeend', html`${group}`);
  m.drawn = to;
  keepRows(m, m.table.tBodies.length - 1);
  watchEnd(m);
}

// The next step of a table's drawing: after a sort, the rows of the next group whose rows are
// not yet those of its places; else the next group. False once there is nothing left to do.
function drawStep(m) {
  if (m.unplaced.size) {
    placeRows(m, Math.min(...m.unplaced));
    placed(m);
    return true;
  }
  if (m.drawn >= m.order.length) return false;
  drawGroup(m);
  return true;
}

// Draws the further groups while the page is idle: as many as the idle time holds, each step only
// in time that holds what the longest step lately took, so that no step makes the next frame
// late; a page kept busy gives its time after a second, for one step, unless it is being
// scrolled (the rows scrolled towards come at once all the same). Ends once all are drawn or the
// table has left the page.
const whenIdle =
  typeof requestIdleCallback === 'function'
    ? (fn) => requestIdleCallback(fn, { timeout: 1000 })
    : (fn) => setTimeout(() => fn({ didTimeout: true, timeRemaining: () => 0 }), 16);

function drawLater(m) {
  // The table says it is still being drawn: its last rows, or the rows' places after a sort.
  const busy = m.drawn < m.order.length || m.unplaced.size > 0;
  m.table.toggleAttribute('data-drawing', busy && m.table.isConnected);
  if (m.idle || !busy) return;
  m.idle = whenIdle((deadline) => {
    m.idle = 0;
    if (!m.table.isConnected) return;
    const late = deadline.didTimeout && performance.now() - m.scrolled > TABLE_SCROLL_MS;
    while (late || deadline.timeRemaining() > Math.min(m.step, TABLE_IDLE_MS)) {
      const t0 = performance.now();
      if (!drawStep(m)) break;
      // The longest step lately: one far longer than most is what would make a frame late.
      m.step = Math.max(performance.now() - t0, m.step * 0.98);
      if (late) break;
    }
    drawLater(m);
  });
}

// A printed table shows every row, each in its place.
window.addEventListener('beforeprint', () => {
  for (const table of $$('table.grid[data-tbl]')) {
    const m = TABLE_MODELS.get(table);
    if (!m) continue;
    while (drawStep(m));
    drawLater(m);
  }
});

// The sort keys of a column, one per row: the value of a cell that is a number (an amount's or a
// number's, or a text that reads as one), else NaN and the parts of its text as shown; and the
// text itself, which orders cells whose parts are alike.
function columnKeys(m, i) {
  const col = m.cols[i];
  const num = new Float64Array(m.rows.length);
  const parts = new Array(m.rows.length).fill(null);
  const text = new Array(m.rows.length).fill('');
  m.rows.forEach((r, j) => {
    const v = r[i];
    if (col.t === 'a' || col.t === 'n') {
      const n = typeof v === 'number' || (typeof v === 'string' && v.trim() !== '') ? Number(v) : NaN;
      if (Number.isFinite(n)) {
        num[j] = n;
        return;
      }
    }
    text[j] = cellText(col, v).trim();
    const n = shownNumber(text[j]);
    num[j] = n === null ? NaN : n;
    if (n === null) parts[j] = textParts(text[j]);
  });
  return { num, parts, text };
}

// Orders rows `a` and `b` by a column's keys: by their parts (compareParts; a number's parts are
// its value alone, and two numbers, the most of a column of amounts, are compared at once), then
// by their texts.
function compareKeys(keys, a, b, collator) {
  const x = keys.num[a];
  const y = keys.num[b];
  if (!Number.isNaN(x) && !Number.isNaN(y)) {
    if (x !== y) return x < y ? -1 : 1;
  } else {
    const c = compareParts(keys.parts[a] || [x], keys.parts[b] || [y], collator);
    if (c) return c;
  }
  const s = keys.text[a];
  const t = keys.text[b];
  return s === t ? 0 : collator.compare(s, t);
}

// Sorts the rows by column `i`, ascending on the first click and then alternating; the server's
// totals rows go last, the added one stays in the foot. The rows drawn move to their new places,
// the groups in view at once and the others while the page is idle, or as they come into view;
// every group keeps its size, and every row drawn stays in the page meanwhile.
function sortTable(table, i) {
  const m = TABLE_MODELS.get(table);
  const col = m && m.cols[i];
  if (!col) return;
  const down = table.dataset.sortCol === String(i) && table.dataset.sortDir === 'asc';
  table.dataset.sortCol = String(i);
  table.dataset.sortDir = down ? 'desc' : 'asc';
  if (!m.keys[i]) m.keys[i] = columnKeys(m, i);
  const keys = m.keys[i];
  const collator = new Intl.Collator(S.lang);
  if (!m.totals) m.totals = m.rows.map(isTotalRow);
  const body = m.order.filter((j) => !m.totals[j]);
  const sign = down ? -1 : 1;
  body.sort((a, b) => sign * compareKeys(keys, a, b, collator));
  m.order = body.concat(m.order.filter((j) => m.totals[j]));
  m.place = new Int32Array(m.order.length);
  m.order.forEach((j, at) => {
    m.place[j] = at;
  });
  for (let g = 0; g < table.tBodies.length; g++) m.unplaced.add(g);
  // The headings by the head's own row: a search of the table would go through every row.
  Array.prototype.forEach.call(table.tHead.rows[0].cells, (th, j) => {
    if (j === i) th.setAttribute('aria-sort', down ? 'descending' : 'ascending');
    else th.removeAttribute('aria-sort');
  });
  if (m.box) m.box.scrollTop = 0;
  placeInView(m);
  drawLater(m);
}

// Gives the groups in view the rows of their places: the groups from the last whose top is above
// the view's top to the last whose top is above its foot. The scroll that brings the next one into
// view calls this before the frame that shows it.
function placeInView(m) {
  if (m.unplaced.size && m.table.isConnected) {
    const view = m.box ? m.box.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
    const groups = m.table.tBodies;
    const above = (g, y) => groups[g].getBoundingClientRect().top <= y;
    const last = (y) => {
      let [lo, hi] = [0, groups.length - 1];
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (above(mid, y)) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    };
    for (let g = last(view.top), to = last(view.bottom); g <= to; g++) {
      if (m.unplaced.has(g)) placeRows(m, g);
    }
  }
  placed(m);
}

// Once every group has the rows of its places (or the table has left the page): no more placing
// on scroll, and the rows not drawn come as before.
function placed(m) {
  if (m.unplaced.size && m.table.isConnected) {
    if (!m.onScroll) {
      m.onScroll = () => placeInView(m);
      (m.box || window).addEventListener('scroll', m.onScroll, { passive: true });
    }
    return;
  }
  if (m.onScroll) (m.box || window).removeEventListener('scroll', m.onScroll);
  m.onScroll = null;
  watchEnd(m);
}

// Gives group `g` the rows of its places, in their order: a row that stands in another group
// changes places with one of this group's that belongs elsewhere, so that each group keeps its
// size; a row not drawn yet is drawn, and a row of this group whose place is not drawn leaves.
function placeRows(m, g) {
  const group = m.table.tBodies[g];
  const [from, to] = groupPlaces(m, g);
  const strays = [];
  for (const tr of group.rows) {
    if (placeGroup(m, m.place[m.rowOf.get(tr)]) !== g) strays.push(tr);
  }
  const missing = [];
  for (let at = from; at < to; at++) {
    const j = m.order[at];
    const h = m.home[j];
    if (h === g) continue;
    const stray = strays.pop();
    if (h >= 0) {
      m.home[m.rowOf.get(stray)] = h;
      m.trs[j].replaceWith(stray);
    } else {
      m.home[m.rowOf.get(stray)] = -1;
      m.trs[m.rowOf.get(stray)] = undefined;
      stray.remove();
      missing.push(j);
    }
    m.home[j] = g;
  }
  if (missing.length) {
    const made = document.createElement('tbody');
    made.innerHTML = html`${missing.map((j) => rowHtml(m, j))}`;
    missing.forEach((j, k) => {
      const tr = made.rows[k];
      m.trs[j] = tr;
      m.rowOf.set(tr, j);
    });
  }
  const rows = [];
  for (let at = from; at < to; at++) rows.push(m.trs[m.order[at]]);
  group.append(...rows);
  m.unplaced.delete(g);
}

// A cell's text as a number when it reads as one as the interface writes it (Italian: "." groups
// thousands and "," is the decimal mark; English: "," groups thousands), else null.
function shownNumber(text) {
  if (!/^-?[\d.,]+$/.test(text) || !/\d/.test(text)) return null;
  const n = Number(S.lang === 'en' ? text.replace(/,/g, '') : text.replace(/\./g, '').replace(',', '.'));
  return Number.isFinite(n) ? n : null;
}

// Any other text as the parts it sorts by: its runs of digits, each by its value, and the runs
// between them, each as text; so "INV-9" comes before "INV-10", and "5a" before "9".
function textParts(text) {
  return Array.from(text.matchAll(/(\d+)|\D+/g), ([run, digits]) => (digits ? Number(digits) : run));
}

// Orders two cells by their parts, one pair after the other: two numbers by value, two texts by
// the interface language's collation, a number before a text; a cell whose parts run out first
// comes first. Each pair is compared in one total order, so that a sort gives one order for a
// set of rows, whatever order they stood in before: compared as numbers where both read as one
// and as text otherwise, 9 < 10 and 10 < "5a" but "5a" < 9.
function compareParts(x, y, collator) {
  const n = Math.min(x.length, y.length);
  for (let i = 0; i < n; i++) {
    const a = x[i];
    const b = y[i];
    const an = typeof a === 'number';
    if (an !== (typeof b === 'number')) return an ? -1 : 1;
    const c = an ? (a < b ? -1 : a > b ? 1 : 0) : collator.compare(a, b);
    if (c) return c;
  }
  return x.length - y.length;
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
  const rows = tableRows(table, cols);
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
  for (const r of rows) lines.push(cols.map((c, i) => quote(value(r[i]))).join(';'));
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
