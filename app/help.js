'use strict';
// The aids on top of every page, all shown in the side panel: the help overlay (F1 or "?"), which
// numbers the parts of the current page that carry a zone name (data-help) and explains each; the
// field help ("ⓘ" beside a form field); and the tutor ("💬"), which answers from a knowledge base
// made of the course content (manual sections, transaction help, glossary, field help, FAQ and
// process steps) by a ranked keyword search. The same search gives the knowledge hits of the
// shell's search field.
//
// The program runs in mode "local": the tutor answers from this search alone, and nothing of a
// question leaves the page.
//
// The base is built once, on the first search, in the interface language, and again only after a
// language change: an inverted index from token to the documents holding it, with the token's
// count in each, so that a search touches only the documents that share a token with the query.
//
// Calls the shared core (core.js), the side panel (openSide, closeSide), fieldEntry and fieldLabel
// of the transaction screen, and openProcess of the process diagrams.

// ---- help overlay ---------------------------------------------------------------------------

// What the current page registered: its page name, context and the hash it was drawn for, so that
// a page that registers nothing does not inherit the previous page's help.
function setHelp(page, context) {
  S.helpPage = page;
  S.helpCtx = context;
  S.helpHash = location.hash;
}

// Each badge sits 8 pixels up and left of its zone's corner, wherever the zone stands now: the
// side panel, a selection list filled in late or a resized window move the zones after the
// badges are made.
function placeBadges() {
  for (const b of $$('.helpbadge')) {
    const r = b.zone.getBoundingClientRect();
    b.style.left = r.left + window.scrollX - 8 + 'px';
    b.style.top = r.top + window.scrollY - 8 + 'px';
  }
}

const badgeLayout = typeof ResizeObserver === 'function' ? new ResizeObserver(() => placeBadges()) : null;

function clearHelp() {
  if (badgeLayout) badgeLayout.disconnect();
  for (const b of $$('.helpbadge')) b.remove();
  for (const z of $$('.helpzone')) z.classList.remove('helpzone');
  S.helpOn = false;
}

function toggleHelp() {
  if (S.helpOn) {
    dismissSide();
    return;
  }
  clearHelp();
  const registered = S.helpHash === location.hash;
  const page = registered ? own(HELP_PAGES, S.helpPage) : null;
  const sections = [html`<p>${U('help_intro')}</p>`];
  if (page) sections.push(html`<div class="help-sec"><h3>${tr(page.t)}</h3><p>${tr(page.d)}</p></div>`);
  // Every zone drawn counts for the numbering: shown and with room on the screen, which an empty
  // result area 0 px high has not. Only zones with an entry get a badge, so numbers may skip.
  const zones = $$('[data-help]').filter((el) => {
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0;
  });
  const badges = [];
  zones.forEach((el, i) => {
    const zone = own(HELP_ZONES, el.dataset.help);
    if (!zone) return;
    const n = i + 1;
    const badge = document.createElement('div');
    badge.className = 'helpbadge';
    badge.textContent = String(n);
    // The panel's section says the number and what it stands for; the badge only shows where.
    badge.setAttribute('aria-hidden', 'true');
    badge.dataset.n = String(n);
    badge.zone = el;
    badges.push(badge);
    el.classList.add('helpzone');
    sections.push(html`<div class="help-sec" id="help-${n}"><h4>${n}. ${tr(zone.t)}</h4><p>${tr(zone.d)}</p></div>`);
  });
  if (registered && S.helpPage === 'tx' && S.helpCtx && S.helpCtx.tx) sections.push(helpTxHtml(S.helpCtx));
  sections.push(html`<p><a href="#/learn">📖 ${U('manual')}</a> · <a href="" id="help-tutor">💬 ${U('tutor')}</a></p>`);
  openSide('❓ ' + U('help'), sections);
  for (const b of badges) {
    document.body.appendChild(b);
    b.addEventListener('click', () => {
      const sec = document.getElementById('help-' + b.dataset.n);
      if (sec) sec.scrollIntoView({ block: 'start', behavior: 'smooth' });
    });
    if (badgeLayout) badgeLayout.observe(b.zone);
  }
  if (badgeLayout) {
    badgeLayout.observe(document.body);
    const main = $('#main');
    if (main) badgeLayout.observe(main);
  }
  placeBadges();
  // The panel is where the keyboard goes next, not the page below it.
  focusSide();
  $('#help-tutor').addEventListener('click', (e) => {
    e.preventDefault();
    clearHelp();
    openTutor();
  });
  S.helpOn = true;
}

// The transaction's own help: what it does, its entry, and every field, line columns included.
function helpTxHtml({ code, tx }) {
  const h = own(TXH, code);
  const field = (f) => {
    const entry = fieldEntry(code, f.n);
    const help = entry ? tr(entry.h) : '';
    return html`<p class="help-field"><b>${fieldLabel(code, f.n)}</b> <span class="mono">${f.n}</span>${f.req ? ' *' : ''}${help && html`<br>${help}`}</p>`;
  };
  const fields = listOr(tx.fields, []).map((f) => [field(f), listOr(f.cols, []).map(field)]);
  return html`<div class="help-sec"><h3>📋 ${code} – ${tr(tx.title)}</h3>
    ${h && h.d && html`<p>${tr(h.d)}</p>`}
    ${h && h.e && html`<p>${U('accounting_entry')}: <span class="mono">${tr(h.e)}</span></p>`}
    <h4>${U('fields')}</h4>${fields}</div>`;
}

function showFieldHelp(name, code) {
  const f = fieldEntry(code, name);
  const help = f ? tr(f.h) : '';
  openSide(
    'ⓘ ' + fieldLabel(code, name),
    html`<p class="mono">${name}</p>
    <p>${help || L('Nessuna descrizione', 'No description')}</p>
    ${f && f.sap && html`<p>SAP: <span class="mono">${f.sap}</span></p>`}
    <p><a href="" id="fh-all">${U('all_help')}</a></p>`,
  );
  $('#fh-all').addEventListener('click', (e) => {
    e.preventDefault();
    clearHelp();
    toggleHelp();
  });
}

// ---- knowledge base and search ----------------------------------------------------------------

const KB_STOP = new Set(
  (
    'il lo la i gli le un una uno di a da in con su per tra fra e o che come cosa quale quali qual ' +
    'perche perché è sono del della dei delle nel nella al alla ai agli si non mi ti ci vi the a ' +
    'an of to in on for and or is are what how why which do does can i my with by from it this ' +
    'that be ' +
    // the verbs and pronouns of a question, which say how it is asked rather than what about
    'did could should would will want need get use you your we our me am has have where when who ' +
    'posso puoi devo voglio faccio fare fa uso ho ha hanno mio mia miei mie dove quando chi ' +
    'questo questa quello quella'
  )
    .split(' ')
    .map(norm),
);

// The stem of a word, by one rule for both languages, since a question and the course mix them:
// an English plural or verb ending (-s, -es of -sses, -ies as -y, -ed, -ing) or an Italian
// infinitive (-are, -ere, -ire) comes off, then a final vowel, which in Italian carries gender and
// number. So "sollecito", "solleciti" and "sollecitare" are one token, as "invoice", "invoices",
// "invoiced" and "invoicing" are. At least three letters stay; a code (with a digit, ".", "_" or
// "-") stays whole.
function kbStem(word) {
  if (!/^[a-z]+$/.test(word)) return word;
  const cut = (w, n) => (w.length - n >= 3 ? w.slice(0, -n) : w);
  let w = word;
  if (w.endsWith('sses')) w = cut(w, 2);
  else if (w.endsWith('ies') && w.length > 5) w = w.slice(0, -3) + 'y';
  else if (/(ing|are|ere|ire)$/.test(w)) w = cut(w, 3);
  else if (w.endsWith('ed')) w = cut(w, 2);
  else if (/[^s]s$/.test(w)) w = cut(w, 1);
  return /[aeiouy]$/.test(w) ? cut(w, 1) : w;
}

// SYN with both sides stemmed: built once, since the tokens it folds are stems.
let KB_SYN = null;
function kbSyn(stem) {
  if (!KB_SYN) {
    KB_SYN = new Map(Object.entries(SYN).map(([w, to]) => [kbStem(norm(w)), kbStem(norm(to))]));
  }
  return KB_SYN.get(stem) || stem;
}

// The tokens of a text: words of a to z, digits, ".", "_" and "-" (so that F.01, F-53 and
// S_ALR_87013611 stay whole), without the dots and dashes that end a sentence or open a word,
// without one-letter words and stop words, each stemmed and folded through SYN.
function toks(text) {
  const out = [];
  for (const raw of norm(text).split(/[^a-z0-9._-]+/)) {
    const w = raw.replace(/^[._-]+|[._-]+$/g, '');
    if (w.length < 2 || KB_STOP.has(w)) continue;
    out.push(kbSyn(kbStem(w)));
  }
  return out;
}

const KB_ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", nbsp: ' ' };

// Markup to plain text: every tag a blank, entities decoded, white space collapsed.
function kbPlain(markup) {
  return String(markup || '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (m, e) => KB_ENTITIES[e])
    .replace(/\s+/g, ' ')
    .trim();
}

// One manual chapter cut at its level-3 headings: the text before the first one, then each
// heading with the text up to the next.
function kbSections(ch) {
  const parts = String(tr(ch.body) || '').split(/<h3[^>]*>/i);
  const out = [{ head: '', text: kbPlain(parts[0]) }];
  for (const part of parts.slice(1)) {
    const end = part.search(/<\/h3>/i);
    const head = kbPlain(end < 0 ? '' : part.slice(0, end));
    out.push({ head, text: kbPlain(end < 0 ? part : part.slice(end + 5)) });
  }
  return out.filter((s) => s.text.length > 30);
}

let KB = null;

function buildKB() {
  const docs = [];
  const add = (doc) => docs.push(doc);
  for (const ch of MANUAL) {
    for (const s of kbSections(ch)) {
      add({
        kind: L('Manuale', 'Manual'),
        title: s.head ? tr(ch.t) + ' › ' + s.head : tr(ch.t),
        text: s.text,
        link: '#/learn/' + ch.id,
      });
    }
  }
  for (const [code, h] of Object.entries(TXH)) {
    const t = S.tx[code];
    add({
      kind: 'App',
      title: code + ' – ' + (t ? tr(t.title) : tr(h.s)),
      text: [code, tr(h.s), tr(h.d), tr(h.e), tr(h.tip)].filter(Boolean).join(' '),
      link: '#/tx/' + code,
      tx: code,
    });
  }
  const gl = S.lang === 'en' ? 2 : 1;
  for (const g of GLOSSARY) {
    add({
      kind: L('Glossario', 'Glossary'),
      title: g[0],
      text: g[0] + ': ' + g[gl],
      link: '#/learn/glossary',
    });
  }
  for (const [name, f] of Object.entries(FIELDS)) {
    const help = tr(f.h);
    if (!help) continue;
    const label = tr(f) || name;
    add({ kind: L('Campo', 'Field'), title: label, text: `${label} (${name}): ${help}`, link: null });
  }
  for (const q of FAQ) {
    add({
      kind: 'FAQ',
      faq: true,
      title: tr(q.q),
      text: tr(q.q) + ' ' + tr(q.a),
      link: q.href || null,
      tx: q.tx || undefined,
    });
  }
  for (const [id, p] of Object.entries(PROCESSES)) {
    for (const s of listOr(p.steps, [])) {
      const codes = listOr(s.tx, []);
      add({
        kind: L('Processo', 'Process'),
        title: tr(p.title) + ' › ' + tr(s.t),
        text: [kbPlain(tr(s.d)), tr(s.e), codes.join(' ')].filter(Boolean).join(' '),
        link: null,
        proc: id,
        tx: codes[0],
      });
    }
  }
  // token -> [[document index, count in it], ...]; its length is the document frequency.
  const index = new Map();
  docs.forEach((d, i) => {
    d.tk = toks(d.title + ' ' + d.text);
    const tf = new Map();
    for (const t of d.tk) tf.set(t, (tf.get(t) || 0) + 1);
    for (const [t, n] of tf) {
      let postings = index.get(t);
      if (!postings) index.set(t, (postings = []));
      postings.push([i, n]);
    }
  });
  KB = { lang: S.lang, docs, index };
  return KB;
}

// The catalog codes a question names: words of at least three characters, a letter followed by
// letters, digits, "_", "." or "-", upper-cased.
function kbCodes(query) {
  const codes = new Set();
  for (const raw of String(query).toUpperCase().split(/[^A-Z0-9_.-]+/)) {
    const w = raw.replace(/[._-]+$/, '');
    if (/^[A-Z][A-Z0-9_.-]{2,}$/.test(w) && S.tx[w]) codes.add(w);
  }
  return codes;
}

// The best `count` documents for the query, best first, each with its score. Equal scores keep
// the base's order.
function searchKB(query, count = 5) {
  if (!KB || KB.lang !== S.lang) buildKB();
  const { docs, index } = KB;
  const n = docs.length;
  const score = new Float64Array(n);
  for (const t of toks(query)) {
    const postings = index.get(t);
    if (!postings) continue;
    const idf = Math.log(1 + n / postings.length);
    for (const [i, tf] of postings) score[i] += (1 + Math.log(tf)) * idf;
  }
  const codes = kbCodes(query);
  if (codes.size) docs.forEach((d, i) => d.tx && codes.has(d.tx) && (score[i] += 6));
  const hits = [];
  for (let i = 0; i < n; i++) if (score[i] > 0) hits.push({ i, s: score[i] });
  hits.sort((a, b) => b.s - a.s || a.i - b.i);
  return hits.slice(0, count).map((h) => Object.assign({ score: h.s }, docs[h.i]));
}

// ---- tutor ----------------------------------------------------------------------------------

function kbCut(text, max) {
  const chars = Array.from(String(text));
  return chars.length > max ? chars.slice(0, max).join('') + '…' : chars.join('');
}

function openTutor() {
  if (!S.chat) S.chat = [{ bot: true, html: html`${U('tutor_hello')}` }];
  const sugg = listOr(own(TUTOR_SUGG, S.lang), listOr(TUTOR_SUGG.it, []));
  openSide(
    '💬 ' + U('tutor'),
    html`<div class="chat" id="chat"></div>
    <div class="sugg">${sugg.map((q) => html`<button type="button">${q}</button>`)}</div>`,
    false,
    html`<div class="chatin"><input id="tutor-q" placeholder="${U('tutor_ph')}" autocomplete="off">
    <button type="button" class="btn pri" id="tutor-send">➤</button></div>`,
  );
  tutorDraw();
  const input = $('#tutor-q');
  const send = () => {
    const q = input.value;
    input.value = '';
    tutorAsk(q);
  };
  $('#tutor-send').addEventListener('click', send);
  input.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      send();
    }
  });
  for (const b of $$('#side-b .sugg button')) b.addEventListener('click', () => tutorAsk(b.textContent));
  setTimeout(() => input.focus(), 50);
}

async function tutorAsk(question) {
  const q = String(question || '').trim();
  if (!q) return;
  S.chat.push({ me: true, html: html`${q}` });
  const reply = { bot: true, html: html`<span class="spinner"></span>` };
  S.chat.push(reply);
  tutorDraw();
  reply.html = await answer(q);
  tutorDraw();
}

// The conversation, drawn while the tutor is the panel's content.
function tutorDraw() {
  const chat = $('#chat');
  if (!chat) return;
  chat.innerHTML = html`${S.chat.map((m) => html`<div class="bubble ${m.me ? 'me' : 'bot'}">${m.html}</div>`)}`;
  const body = $('#side-b');
  body.scrollTop = body.scrollHeight;
  bindChatLinks();
}

// The answer from the local search alone: the best hit, the second when it is nearly as good,
// and links to where both lead.
async function answer(question) {
  const hits = searchKB(question, 6);
  if (!hits.length) return html`${U('tutor_nohit')}`;
  const [best, second] = hits;
  const near = second && second.score > 0.6 * best.score;
  return html`<b>${best.title}</b><br>${kbCut(best.text, 520)}${
    near && html`<p class="muted">${kbCut(second.text, 260)}</p>`
  }${links(hits)}`;
}

function links(hits) {
  const seen = new Set();
  const out = [];
  for (const h of hits) {
    if (out.length === 5) break;
    const key = h.link || (h.proc ? 'proc:' + h.proc : null);
    if (!key || seen.has(key)) continue;
    seen.add(key);
    if (h.link) {
      const icon = h.link.startsWith('#/tx/') ? '▶ ' : '📖 ';
      out.push(html`<br><a href="${h.link}" data-link="${h.link}">${icon}${h.title}</a>`);
    } else {
      out.push(html`<br><a href="" data-proc="${h.proc}" data-tx="${h.tx || ''}">📊 ${h.title}</a>`);
    }
  }
  return out.length ? html`<p class="muted">${U('see_also')}:${out}</p>` : '';
}

function bindChatLinks() {
  for (const a of $$('#chat a[data-link]')) {
    a.addEventListener('click', (e) => {
      e.preventDefault();
      closeSide();
      location.hash = a.dataset.link;
    });
  }
  for (const a of $$('#chat a[data-proc]')) {
    a.addEventListener('click', (e) => {
      e.preventDefault();
      openProcess(a.dataset.proc, a.dataset.tx || undefined);
    });
  }
}
