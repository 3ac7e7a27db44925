'use strict';
// The learning pages: the learning start page (route "learn" without a chapter), the manual's
// chapters (route "learn" with one; the glossary and the exercise list are chapters whose pages
// are made here from GLOSSARY and EXERCISES), the certification map (route "certs"), the chapter
// quizzes (route "quiz") and the process diagrams, which open in the wide side panel.
//
// The course texts are our own content (MANUAL, QUIZ, CERTS, EXERCISES, LANES, PROCESSES): the
// chapter bodies are markup made with html`…` and go in as they are; the other texts are plain
// and are escaped like everything else. The only server data is the learning
// progress, the codes the user has run ("/api/progress"); a diagram and the exercise list ask
// for it again each time they are drawn, because a transaction run a moment ago must already
// count. The best quiz scores live in local storage under "quiz": chapter id -> best fraction.
//
// Calls the shared core (core.js), the side panel of the shell (openSide, closeSide) and setHelp
// of the help panel.

function learnChapter(id) {
  return MANUAL.find((c) => c.id === id) || null;
}

function learnQuiz(id) {
  return listOr(own(QUIZ, id), []);
}

// The three chapters the start page shows as link tiles rather than manual chapters.
const LEARN_SPECIAL = new Set(['glossary', 'exercises', 'about']);

// Loads the progress reply into S.progress; a failed request keeps the last one (or none).
async function learnProgress() {
  try {
    const r = await api('/api/progress');
    if (r && !r.error && Array.isArray(r.by_student)) S.progress = r;
  } catch {
    // offline: the diagram is drawn with what is known
  }
  return S.progress;
}

function learnDone() {
  return new Set(listOr(S.progress && S.progress.by_student, []));
}

// Whether a step of a process diagram is done: a step that posts (one with an accounting entry,
// or one that names in `done` what shows it) when the user's documents show it, not when its code
// has been run; a payment proposal, a test run or a run that posted nothing ticks none. Any other
// step when one of its codes has been run. `ran` is learnDone(), `made` the progress's
// "documents": the codes that posted the user's entries, and "MIGO:PO" / "MIGO:ORD" for goods
// movements for a purchase or a production order.
function procStepDone(step, ran, made) {
  if (Array.isArray(step.done)) return step.done.some((d) => made.has(d));
  return listOr(step.tx, []).some((c) => (step.e ? made : ran).has(c));
}

function learnChip(code, done) {
  return html`<a class="chip mono" href="#/tx/${encodeURIComponent(code)}">${done ? '✔ ' : ''}${code}</a>`;
}

async function pageLearn(main, chapter) {
  const ch = learnChapter(chapter);
  if (!ch) {
    learnHome(main);
    return;
  }
  if (ch.id === 'exercises') await learnProgress();
  const nav = MANUAL.map(
    (c) =>
      html`<a href="#/learn/${c.id}"${c.id === ch.id && html` class="on"`}>${c.icon || '📘'} ${tr(c.t)}</a>`,
  );
  const questions = learnQuiz(ch.id).length;
  const tools = [
    ch.proc &&
      own(PROCESSES, ch.proc) &&
      html`<button type="button" class="btn small" id="chproc">📊 ${U('process_diagram')}</button>`,
    questions > 0 && html`<a class="btn small" href="#/quiz/${ch.id}">❓ Quiz (${questions})</a>`,
    ...listOr(ch.tx, []).map((code) => learnChip(code, false)),
  ]
    .filter(Boolean)
    .map((t, i) => html`${i > 0 && ' '}${t}`);
  let body;
  if (ch.id === 'glossary') body = glossaryHtml();
  else if (ch.id === 'exercises') body = exercisesHtml();
  else body = tr(ch.body);
  main.innerHTML = html`<div class="page manual">
  <nav class="nav" data-help="man_nav" aria-label="${U('manual')}">${nav}</nav>
  <div class="chapter" data-help="man_body">
    <h1>${ch.icon || '📘'} ${tr(ch.t)}</h1>
    ${tools.length > 0 && html`<div class="row">${tools}</div>`}
    ${body}
  </div></div>`;
  // A chapter's sections are headed at the third level, as the tutor cuts them; on the page they
  // stand right under the chapter's title, and screen readers take them as the second level.
  for (const h of $$('.chapter h3', main)) h.setAttribute('aria-level', '2');
  const proc = $('#chproc', main);
  if (proc) proc.addEventListener('click', () => openProcess(ch.proc));
  setHelp('manual', { chapter: ch.id });
}

function learnHome(main) {
  // A page's tile is a link; a diagram's opens in the side panel, by a click, Enter or Space.
  const inside = (icon, title, sub, foot) =>
    html`<div class="kind" aria-hidden="true">${icon}</div><div class="tt">${title}</div>
      <div class="ts">${sub}</div>${foot && html`<div class="tf muted">${foot}</div>`}`;
  const link = (href, icon, title, sub, foot) =>
    html`<a class="tile" href="${href}">${inside(icon, title, sub, foot)}</a>`;
  const links = [
    link('#/certs', '🏅', U('cert_map'), U('cert_map_sub')),
    link('#/learn/glossary', '🔤', U('glossary'), U('glossary_sub')),
    link('#/learn/exercises', '🧪', U('exercises'), U('exercises_sub')),
    link('#/learn/about', 'ℹ', U('about'), U('about_sub')),
  ];
  const chapters = MANUAL.filter((c) => !LEARN_SPECIAL.has(c.id)).map((c) => {
    const n = learnQuiz(c.id).length;
    const foot = [n ? `❓ ${n} quiz` : '', c.proc ? '📊' : ''].filter(Boolean).join(' ');
    return link(`#/learn/${c.id}`, c.icon || '📘', tr(c.t), tr(c.sub), foot);
  });
  const procs = Object.entries(PROCESSES).map(
    ([id, p]) =>
      html`<div class="tile" data-proc="${id}" role="button" tabindex="0">${inside('📊', tr(p.title), tr(p.sub))}</div>`,
  );
  main.innerHTML = html`<div class="page">
  <h1>🎓 ${U('learning')}</h1><p class="muted">${U('learn_intro')}</p>
  <div class="tiles">${links}</div>
  <h2>📖 ${U('manual')}</h2><div class="tiles">${chapters}</div>
  <h2>📊 ${U('process_diagrams')}</h2><div class="tiles">${procs}</div></div>`;
  for (const t of $$('.tile[data-proc]', main)) {
    t.addEventListener('click', () => openProcess(t.dataset.proc));
    t.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' && e.key !== ' ') return;
      e.preventDefault();
      openProcess(t.dataset.proc);
    });
  }
  setHelp('learn');
}

function glossaryHtml() {
  const text = S.lang === 'en' ? 2 : 1;
  const rows = GLOSSARY.slice()
    .sort((a, b) => String(a[0]).localeCompare(String(b[0]), S.lang))
    .map((g) => html`<tr><td><b>${g[0]}</b></td><td>${g[text]}</td></tr>`);
  return html`<table class="glossary">${rows}</table>`;
}

// The exercise list, each with the client it works on, marked from the last progress reply: an
// exercise whose codes have all been run gets "✅", each code run "✔ ". Without a reply nothing
// is marked.
function exercisesHtml() {
  const done = learnDone();
  const blocks = EXERCISES.map((ex, i) => {
    const codes = listOr(ex.tx, []);
    const complete = S.progress && codes.length > 0 && codes.every((c) => done.has(c));
    const steps = listOr(own(ex.steps, S.lang), listOr(ex.steps && ex.steps.it, []));
    const chips = codes.map((c, j) => html`${j > 0 && ' '}${learnChip(c, done.has(c))}`);
    return html`<div class="exercise" data-ex="${i + 1}"><h2 class="part">${i + 1}. ${tr(ex.t)}${complete ? ' ✅' : ''}</h2>
      ${ex.client && html`<p class="muted ex-client">${U('ex_client')}: ${tr(ex.client)}</p>`}
      <ol>${steps.map((s) => html`<li>${s}</li>`)}</ol>
      <div class="row">${chips}</div></div>`;
  });
  return html`<p class="muted">${U('ex_intro')}</p>${blocks}`;
}

function pageCerts(main) {
  const target = (t, i) =>
    String(t).startsWith('#')
      ? html`${i > 0 && ' '}<a href="${t}">📖</a>`
      : html`${i > 0 && ' '}<a class="mono" href="#/tx/${encodeURIComponent(t)}">${t}</a>`;
  const certs = CERTS.map((c) => {
    const rows = listOr(c.topics, []).map(
      ([topic, weight, targets]) =>
        html`<tr><td>${tr(topic)}</td><td>${weight}</td><td>${listOr(targets, []).map(target)}</td></tr>`,
    );
    return html`<div class="cert"><h2><span class="mono">${c.code}</span> ${tr(c.name)}</h2>
      <div class="tbl-wrap"><table class="grid"><thead><tr><th>${U('topic')}</th><th>${U('weight')}</th>
      <th>${U('where_in_lab')}</th></tr></thead><tbody>${rows}</tbody></table></div></div>`;
  });
  main.innerHTML = html`<div class="page"><h1>🏅 ${U('cert_map')}</h1><p class="muted">${U('cert_intro')}</p>${certs}</div>`;
  setHelp('learn');
}

// ---- quiz ---------------------------------------------------------------------------------

function quizBest() {
  const v = store.get('quiz', {});
  return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
}

function pageQuiz(main, chapter) {
  const id = String(chapter || '');
  const ch = learnChapter(id);
  const qs = learnQuiz(id);
  const letters = 'ABCD';
  const items = qs
    .map((q, i) => {
      const opts = listOr(own(q.o, S.lang), listOr(q.o && q.o.it, [])).map(
        (o, j) => html`<button type="button" class="opt" data-o="${j}">${letters[j] || j + 1}. ${o}</button>`,
      );
      return html`<div class="quizq" data-q="${i}"><p><b>${i + 1}. ${tr(q.q)}</b></p>${opts}
        <p class="expl hidden">💡 ${tr(q.e)}</p></div>`;
    });
  main.innerHTML = html`<div class="page">
  <h1>❓ Quiz – ${ch ? tr(ch.t) : id}</h1><p class="muted">${U('quiz_intro')}</p>
  <p><span class="chip" id="qscore" role="status">0 / ${qs.length}</span></p>
  ${items}
  <p><a href="#/learn/${id}">📖 ${U('manual')}</a></p></div>`;

  let answered = 0;
  let right = 0;
  for (const box of $$('.quizq', main)) {
    const q = qs[Number(box.dataset.q)];
    box.addEventListener('click', (e) => {
      const opt = e.target.closest('.opt');
      if (!opt || box.dataset.done) return;
      box.dataset.done = '1';
      const pick = Number(opt.dataset.o);
      const good = $(`.opt[data-o="${q.a}"]`, box);
      if (pick === q.a) right++;
      else markOption(opt, 'ko', L('risposta sbagliata', 'wrong answer'));
      if (good) markOption(good, 'ok', L('risposta giusta', 'right answer'));
      for (const o of $$('.opt', box)) o.setAttribute('aria-disabled', 'true');
      $('.expl', box).classList.remove('hidden');
      answered++;
      $('#qscore', main).textContent = `${right} / ${qs.length}`;
      if (answered === qs.length) {
        const best = quizBest();
        const score = right / qs.length;
        const prev = own(best, id);
        if (typeof prev !== 'number' || score > prev) {
          best[id] = score;
          store.set('quiz', best);
        }
        toast(`${U('quiz_done')}: ${right}/${qs.length}`);
      }
    });
  }
  setHelp('learn');
}

// Marks an answered option right or wrong: by its colour, and in words for a screen reader.
function markOption(opt, mark, words) {
  opt.classList.add(mark);
  opt.insertAdjacentHTML('beforeend', html`<span class="sr-only"> – ${words}</span>`);
}

// ---- process diagrams ---------------------------------------------------------------------

// Geometry of a diagram, in SVG units.
const PROC_COL = 170;
const PROC_LANE = 96;
const PROC_BOX_W = 150;
const PROC_BOX_H = 54;

async function openProcess(id, code) {
  const p = own(PROCESSES, id);
  if (!p) return;
  await learnProgress();
  const ran = learnDone();
  const made = new Set(listOr(S.progress && S.progress.documents, []));
  const steps = listOr(p.steps, []);
  const lanes = [];
  for (const s of steps) if (!lanes.includes(s.lane)) lanes.push(s.lane);
  const cols = steps.reduce((m, s) => Math.max(m, Number(s.x) || 0), 0) + 1;
  const width = Math.max(900, cols * PROC_COL + 140);
  const height = lanes.length * PROC_LANE + 20;
  const box = (s) => ({
    x: 130 + (Number(s.x) || 0) * PROC_COL,
    y: 10 + lanes.indexOf(s.lane) * PROC_LANE + 22,
  });
  const byId = new Map(steps.map((s) => [s.id, s]));
  const isDone = (s) => procStepDone(s, ran, made);
  const hl = code ? steps.find((s) => listOr(s.tx, []).includes(code)) : null;

  const laneSvg = lanes
    .map((lane, i) => {
      const y = 10 + i * PROC_LANE;
      return html`<rect class="lane" x="0" y="${y}" width="${width}" height="90" rx="8" opacity="0.5"/>
        <text class="lanet" x="10" y="${y + 50}">${tr(own(LANES, lane)) || lane}</text>`;
    });
  const edges = Array.isArray(p.edges)
    ? p.edges
    : steps.slice(1).map((s, i) => [steps[i].id, s.id]);
  const edgeSvg = edges
    .map(([from, to]) => {
      const a = byId.get(from);
      const b = byId.get(to);
      if (!a || !b) return null;
      const s = box(a);
      const e = box(b);
      const sx = s.x + PROC_BOX_W;
      const sy = s.y + PROC_BOX_H / 2;
      const ex = e.x - 2;
      const ey = e.y + PROC_BOX_H / 2;
      return html`<path class="edge" d="M${sx},${sy} C${sx + 20},${sy} ${ex - 20},${ey} ${ex},${ey}" marker-end="url(#proc-arrow)"/>`;
    });
  const stepSvg = steps
    .map((s) => {
      const { x, y } = box(s);
      const codes = listOr(s.tx, []).join(' · ');
      const cls = ['step', isDone(s) ? 'done' : '', s === hl ? 'hl' : ''].filter(Boolean).join(' ');
      return html`<g class="${cls}" data-step="${s.id}" tabindex="0">
        <rect x="${x}" y="${y}" width="${PROC_BOX_W}" height="${PROC_BOX_H}" rx="8"/>
        <text x="${x + PROC_BOX_W / 2}" y="${y + 23}" text-anchor="middle">${Array.from(tr(s.t)).slice(0, 24).join('')}</text>
        <text class="c" x="${x + PROC_BOX_W / 2}" y="${y + 41}" text-anchor="middle">${isDone(s) ? '✔ ' : ''}${codes}</text></g>`;
    });
  const svg = html`<svg viewBox="0 0 ${width} ${height}" width="${width}" height="${height}" xmlns="http://www.w3.org/2000/svg">
    <defs><marker id="proc-arrow" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" markerHeight="7" orient="auto">
    <path d="M0,0 L10,5 L0,10 z" style="fill:var(--fg2)"/></marker></defs>
    ${laneSvg}${edgeSvg}${stepSvg}</svg>`;
  openSide(
    '📊 ' + tr(p.title),
    html`<p class="muted">${tr(p.sub)}</p>
    <p class="muted">🟩 ${U('proc_done')} · ${U('proc_click')}</p>
    <div class="proc" data-proc="${id}">${svg}</div><div id="procdet"></div>`,
    true,
  );
  const root = $('#side-b .proc');
  const select = (s) => {
    for (const g of $$('.step', root)) g.classList.toggle('sel', g.dataset.step === s.id);
    procStepDetail($('#procdet'), s);
  };
  for (const g of $$('.step', root)) {
    const s = byId.get(g.dataset.step);
    g.addEventListener('click', () => select(s));
    g.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        select(s);
      }
    });
  }
  if (steps.length) select(hl || steps[0]);
}

function procStepDetail(area, s) {
  const entry = tr(s.e);
  const buttons = listOr(s.tx, []).map((c, i) => {
    const t = S.tx[c];
    const pri = t && t.allowed !== false ? ' pri' : '';
    return html`${i > 0 && ' '}<button type="button" class="btn small${pri}" data-tx="${c}">▶ ${c} ${t ? tr(t.title) : ''}</button>`;
  });
  area.innerHTML = html`<h3>${tr(s.t)}</h3><p>${tr(s.d)}</p>
    ${entry ? html`<div class="calc"><h4>📒 ${U('accounting_entry')}</h4><pre class="mono">${entry}</pre></div>` : html`<p class="muted">${U('no_fi_entry')}</p>`}
    ${s.obj && html`<p>🗃 ${U('objects')}: ${tr(s.obj)}</p>`}
    <div class="row">${buttons}</div>`;
  for (const b of $$('button[data-tx]', area)) {
    b.addEventListener('click', () => {
      closeSide();
      location.hash = '#/tx/' + b.dataset.tx;
    });
  }
}
