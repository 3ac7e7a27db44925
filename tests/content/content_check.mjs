// The content check: reads the web client's content scripts the way the page does (one global
// scope, in the page's order) and the transaction catalog from the program's own source, and
// lists every fault it finds as "rule: where: what". The rules:
//   text     every text object and text list has both languages, none empty, and no markup
//            outside the manual's bodies; quiz options four
//   tx       every transaction code the content names exists in the catalog
//   route    every route, chapter, quiz chapter, process and space referred to exists
//   process  steps have unique ids, a lane of LANES, a column, codes, and what shows them done
//            among their codes; edges join existing steps
//   exercise every exercise names its client, and each code it is checked by is one a step runs
//   html     the manual's bodies parse and use only the allowed tags, the same sections per language
//   page     the page loads the markup tag and then the content scripts first, in their order,
//            before the application
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

export const CONTENT_SCRIPTS = ['content-ui.js', 'content-manual.js', 'content-learn.js'];
// The manual's bodies are written with the markup tag, which the page loads before them.
const PAGE_FIRST = ['markup.js', ...CONTENT_SCRIPTS];
const NAMES = ['MODULES', 'SPACES', 'MANUAL', 'GLOSSARY', 'QUIZ', 'CERTS', 'EXERCISES', 'LANES',
  'PROCESSES', 'FAQ'];

// The constants the check reads, as plain data (a deep copy, so a test may break it freely).
export function loadContent(appDir) {
  const context = vm.createContext({});
  for (const name of PAGE_FIRST) {
    const file = path.join(appDir, name);
    new vm.Script(fs.readFileSync(file, 'utf8'), { filename: file }).runInContext(context);
  }
  // A body made with the tag is read as the markup it holds, as the page reads it.
  vm.runInContext(
    `for (const ch of MANUAL) for (const l of ['it', 'en'])
       if (ch.body && typeof ch.body[l] === 'object' && ch.body[l] !== null) ch.body[l] = String(ch.body[l]);`,
    context,
  );
  const picked = vm.runInContext(`({${NAMES.join(',')}})`, context);
  const content = JSON.parse(JSON.stringify(picked));
  content.scripts = pageScripts(fs.readFileSync(path.join(appDir, 'index.html'), 'utf8'));
  return content;
}

function pageScripts(html) {
  return [...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)].map((m) => m[1]);
}

// Code -> kind ("master", "post", "action", "report"), from the catalog's rows, which each module
// states in its own registration file (<module>/transactions.cpp).
export function readCatalog(coreDir) {
  const files = [];
  for (const group of ['modules', 'views']) {
    for (const layer of fs.readdirSync(path.join(coreDir, group)).sort()) {
      const file = path.join(coreDir, group, layer, 'transactions.cpp');
      if (fs.existsSync(file)) files.push(file);
    }
  }
  const catalog = new Map();
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    for (const m of text.matchAll(/\{"([^"]+)",\s*"([A-Z-]+)",\s*"(master|post|action|report)"/g)) {
      catalog.set(m[1], m[3]);
    }
  }
  if (catalog.size === 0) throw new Error(`no catalog rows found under ${coreDir}`);
  return catalog;
}

// The chapters whose bodies the application fills itself.
const FILLED_BY_APP = new Set(['glossary', 'exercises']);

// Names in the free texts that look like transaction codes but are not: the demo client's
// materials, profit centers and funds centers, condition types and statement formats.
const NOT_CODES = new Set([
  'RM101', 'RM102', 'RM103', 'RM104', 'FG201', 'FG202', 'TG301', 'TG302',
  'YB110', 'YB120', 'YB600', 'YB900', 'FC-ADM', 'FC-IT', 'FC-COMM',
  'PR00', 'K007', 'MT940', 'CAMT.053', 'FAC1010', 'DEMO-CREDIT',
]);
// A code-like word: upper-case letters and digits, perhaps joined by "_", "." or "-", with a
// digit or a joint in it (the catalog's codes all have one or the other, or are plain words
// that also read as words, which no pattern can tell apart).
const CODE_LIKE = /(?<![\w./-])[A-Z][A-Z0-9]*(?:[_.-][A-Z0-9]+)*(?![\w/-]|\.\w)/g;
const looksLikeCode = (w) => w.length >= 3 && /[0-9_.-]/.test(w);

const ALLOWED_TAGS = new Set(['p', 'b', 'h3', 'ul', 'ol', 'li', 'table', 'tr', 'th', 'td', 'span']);
// Which children a container may hold; text is not allowed directly inside these.
const CHILDREN = { ul: ['li'], ol: ['li'], table: ['tr'], tr: ['th', 'td'] };
const PARENTS = { li: ['ul', 'ol'], tr: ['table'], th: ['tr'], td: ['tr'] };

export function checkContent(c, catalog) {
  const faults = [];
  const fault = (rule, where, what) => faults.push(`${rule}: ${where}: ${what}`);
  const chapters = new Map((c.MANUAL || []).map((ch) => [ch.id, ch]));
  const quiz = c.QUIZ || {};
  const processes = c.PROCESSES || {};
  const spaces = new Set((c.SPACES || []).map((s) => s.id));

  const code = (where, tx) => {
    if (typeof tx !== 'string' || !catalog.has(tx)) fault('tx', where, `no transaction ${tx}`);
  };
  const codes = (where, list) => {
    if (!Array.isArray(list)) return fault('tx', where, 'no list of codes');
    list.forEach((tx) => code(where, tx));
  };
  // Every code-like word of a free text in either language must be a catalog code.
  const mentions = (where, t) => {
    for (const lang of ['it', 'en']) {
      const texts = [].concat(t?.[lang] ?? []);
      for (const s of texts) {
        for (const [w] of String(s).matchAll(CODE_LIKE)) {
          if (looksLikeCode(w) && !catalog.has(w) && !NOT_CODES.has(w)) {
            fault('tx', `${where}.${lang}`, `names ${w}, which is no transaction`);
          }
        }
      }
    }
  };
  const route = (where, href) => {
    const m = /^#\/([a-z0-9]+)(?:\/(.+))?$/.exec(href ?? '');
    const ok = m && {
      home: () => !m[2],
      certs: () => !m[2],
      api: () => !m[2],
      se16: () => !m[2],
      learn: () => !m[2] || chapters.has(m[2]),
      quiz: () => Boolean(m[2]) && Array.isArray(quiz[m[2]]),
      tx: () => catalog.has(m[2]),
      proc: () => Boolean(m[2]) && processes[m[2]] !== undefined,
      space: () => spaces.has(m[2]),
    }[m[1]]?.();
    if (!ok) fault('route', where, `no such page ${href}`);
  };
  const process = (where, id) => {
    if (processes[id] === undefined) fault('route', where, `no process ${id}`);
  };

  // text: walk everything the two content files define.
  // `plain`: the course texts are inserted as they are, so a tag in one would become markup.
  const walk = (where, v, plain = true) => {
    if (typeof v === 'string' && plain && /<\/?[a-z]/i.test(v)) fault('text', where, 'markup in a plain text');
    if (Array.isArray(v)) return v.forEach((x, i) => walk(`${where}[${i}]`, x, plain));
    if (v === null || typeof v !== 'object') return;
    if ('it' in v || 'en' in v) textValue(where, v);
    for (const [k, x] of Object.entries(v)) walk(`${where}.${k}`, x, plain);
  };
  const filled = (s) => typeof s === 'string' && s.trim() !== '';
  const textValue = (where, v) => {
    const [it, en] = [v.it, v.en];
    if (Array.isArray(it) || Array.isArray(en)) {
      if (!Array.isArray(it) || !Array.isArray(en)) return fault('text', where, 'a list in one language only');
      if (it.length !== en.length) fault('text', where, `${it.length} items in Italian, ${en.length} in English`);
      if (it.length === 0) fault('text', where, 'an empty list');
      [...it, ...en].forEach((s, i) => filled(s) || fault('text', where, `item ${i} empty`));
      return;
    }
    if (!filled(it)) fault('text', where, 'Italian missing or empty');
    if (!filled(en)) fault('text', where, 'English missing or empty');
  };
  for (const name of NAMES.slice(2)) {
    if (name === 'MANUAL') {
      (c.MANUAL || []).forEach((ch, i) => {
        const { body, ...rest } = ch;
        walk(`MANUAL[${i}]`, rest);
        if (FILLED_BY_APP.has(ch.id)) {
          if (body?.it !== '' || body?.en !== '') fault('text', `MANUAL[${i}].body`, 'filled by the page, so empty');
        } else {
          walk(`MANUAL[${i}].body`, body, false);
        }
      });
    } else {
      walk(name, c[name]);
    }
  }
  (c.GLOSSARY || []).forEach((row, i) => {
    if (!Array.isArray(row) || row.length !== 3 || !row.every(filled)) {
      fault('text', `GLOSSARY[${i}]`, 'not a term with two definitions');
    }
  });
  for (const [id, questions] of Object.entries(quiz)) {
    questions.forEach((q, i) => {
      const where = `QUIZ.${id}[${i}]`;
      if (q.o?.it?.length !== 4 || q.o?.en?.length !== 4) fault('text', where, 'not four options per language');
      if (!Number.isInteger(q.a) || q.a < 0 || q.a > 3) fault('text', where, `answer ${q.a} is no option`);
      mentions(`${where}.e`, q.e);
    });
  }

  // tx and route: the manual, the modules, the quizzes, the certifications, the answers.
  const ids = new Set();
  (c.MANUAL || []).forEach((ch, i) => {
    if (ids.has(ch.id)) fault('route', `MANUAL[${i}]`, `chapter ${ch.id} twice`);
    ids.add(ch.id);
    if (ch.tx !== undefined) codes(`MANUAL.${ch.id}.tx`, ch.tx);
    if (ch.proc !== undefined) process(`MANUAL.${ch.id}.proc`, ch.proc);
  });
  for (const [m, def] of Object.entries(c.MODULES || {})) {
    if (!chapters.has(def.ch)) fault('route', `MODULES.${m}.ch`, `no chapter ${def.ch}`);
    if (def.proc !== undefined) process(`MODULES.${m}.proc`, def.proc);
  }
  for (const id of Object.keys(quiz)) {
    if (!chapters.has(id)) fault('route', `QUIZ.${id}`, `no chapter ${id}`);
  }
  (c.CERTS || []).forEach((cert, i) => {
    (cert.topics || []).forEach((topic, j) => {
      const where = `CERTS[${i}].topics[${j}]`;
      const links = topic[2];
      if (!Array.isArray(links) || links.length === 0) return fault('route', where, 'no links');
      links.forEach((l) => (l.startsWith('#') ? route(where, l) : code(where, l)));
    });
  });
  (c.FAQ || []).forEach((f, i) => {
    const where = `FAQ[${i}]`;
    if (f.tx !== null) code(`${where}.tx`, f.tx);
    if (f.href !== null) route(`${where}.href`, f.href);
    if (f.tx === null && f.href === null) fault('route', where, 'leads nowhere');
    mentions(`${where}.a`, f.a);
  });

  // process: the diagrams' structure.
  for (const [id, p] of Object.entries(processes)) {
    const steps = new Set();
    (p.steps || []).forEach((s, i) => {
      const where = `PROCESSES.${id}.steps[${i}]`;
      if (steps.has(s.id)) fault('process', where, `step id ${s.id} twice`);
      steps.add(s.id);
      if (!(s.lane in (c.LANES || {}))) fault('process', where, `no lane ${s.lane}`);
      if (!Number.isInteger(s.x) || s.x < 0) fault('process', where, `column ${s.x}`);
      if (!Array.isArray(s.tx) || s.tx.length === 0) fault('process', where, 'no transaction');
      codes(`${where}.tx`, s.tx);
      // What shows a step done is a code of the step, or one with the kind of its document.
      const own = (d) => Array.isArray(s.tx) && s.tx.includes(String(d).replace(/:(PO|ORD)$/, ''));
      if (s.done !== undefined && (!Array.isArray(s.done) || s.done.length === 0 || !s.done.every(own)))
        fault('process', where, `done ${JSON.stringify(s.done)} is not a code of the step`);
      mentions(`${where}.d`, s.d);
    });
    if (steps.size === 0) fault('process', `PROCESSES.${id}`, 'no steps');
    (p.edges || []).forEach(([from, to], i) => {
      if (!steps.has(from) || !steps.has(to)) fault('process', `PROCESSES.${id}.edges[${i}]`, `${from}→${to}`);
    });
  }

  // exercise: done means every listed code has been run, so each is one that a step of the
  // exercise has the student run, in both languages; and the exercise names the client it needs.
  (c.EXERCISES || []).forEach((ex, i) => {
    const where = `EXERCISES[${i}]`;
    if (!Array.isArray(ex.tx) || ex.tx.length === 0) return fault('exercise', where, 'nothing to check');
    if (ex.client === undefined) fault('exercise', where, 'no client named');
    codes(`${where}.tx`, ex.tx);
    for (const lang of ['it', 'en']) {
      const named = new Set([].concat(ex.steps?.[lang] ?? []).flatMap((t) => String(t).match(CODE_LIKE) ?? []));
      for (const tx of ex.tx) {
        if (!named.has(tx)) fault('exercise', where, `${tx} is in no step (${lang})`);
      }
    }
    mentions(`${where}.steps`, ex.steps);
  });

  // html: the manual's bodies.
  (c.MANUAL || []).forEach((ch) => {
    const sections = {};
    for (const lang of ['it', 'en']) {
      const body = ch.body?.[lang];
      if (typeof body !== 'string') continue;
      const where = `MANUAL.${ch.id}.body.${lang}`;
      const problems = [];
      sections[lang] = parseFragment(body, problems);
      problems.forEach((p) => fault('html', where, p));
    }
    if (sections.it !== undefined && sections.en !== undefined && sections.it !== sections.en) {
      fault('html', `MANUAL.${ch.id}.body`, `${sections.it} sections in Italian, ${sections.en} in English`);
    }
  });

  // page: the markup tag and the content first, in order, then the application.
  const scripts = (c.scripts || []).map((s) => s.replace(/^\.\//, ''));
  const order = PAGE_FIRST.map((s) => scripts.indexOf(s));
  if (order.some((i, k) => i !== k) || scripts.length <= PAGE_FIRST.length) {
    fault('page', 'index.html', `scripts ${scripts.join(', ')}: the markup tag and the content scripts must come first, in order, then the application`);
  }
  return faults;
}

// Reads an HTML fragment of the allowed vocabulary; returns its number of h3 sections and adds
// each problem found to `problems`.
export function parseFragment(html, problems) {
  const open = [];
  let sections = 0;
  const tokens = html.split(/(<[^>]*>)/);
  for (const tok of tokens) {
    if (tok === '') continue;
    if (!tok.startsWith('<')) {
      if (tok.includes('>')) problems.push('a stray ">"');
      const bad = tok.match(/&(?!(?:amp|lt|gt|quot|#\d+|#x[0-9a-fA-F]+);)/);
      if (bad) problems.push('a bare "&"');
      const parent = open[open.length - 1];
      if (tok.trim() !== '' && CHILDREN[parent]) problems.push(`text directly inside <${parent}>`);
      continue;
    }
    const m = /^<(\/?)([a-z0-9]+)((?:\s+[a-z-]+="[^"<>]*")*)\s*>$/.exec(tok);
    if (!m) {
      problems.push(`cannot read the tag ${tok}`);
      continue;
    }
    const [, closing, name, attrs] = m;
    if (!ALLOWED_TAGS.has(name)) problems.push(`the tag <${name}> is not allowed`);
    if (closing) {
      if (attrs) problems.push(`attributes on </${name}>`);
      if (open[open.length - 1] !== name) {
        problems.push(`</${name}> closes ${open.length ? `<${open[open.length - 1]}>` : 'nothing'}`);
        const at = open.lastIndexOf(name);
        if (at >= 0) open.length = at;
      } else {
        open.pop();
      }
      continue;
    }
    const attrText = attrs.trim();
    if (name === 'span' ? attrText !== 'class="mono"' : attrText !== '') {
      problems.push(`<${name}${attrs}> has attributes the manual does not use`);
    }
    const parent = open[open.length - 1];
    if (CHILDREN[parent] && !CHILDREN[parent].includes(name)) problems.push(`<${name}> inside <${parent}>`);
    if (PARENTS[name] && !PARENTS[name].includes(parent)) {
      problems.push(`<${name}> outside <${PARENTS[name].join('> or <')}>`);
    }
    if (name === 'h3') {
      sections++;
      if (open.length) problems.push('<h3> inside another element');
    }
    open.push(name);
  }
  if (open.length) problems.push(`unclosed ${open.map((t) => `<${t}>`).join(' ')}`);
  return sections;
}
