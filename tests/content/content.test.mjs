// The web client's course content against the program: the shipped content passes every rule
// of the check, and a copy broken in one place fails the rule that guards it, so no rule is a
// check that cannot fail.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';

import { checkContent, loadContent, readCatalog } from './content_check.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const catalog = readCatalog(path.join(ROOT, 'core/src'));
const fresh = () => loadContent(path.join(ROOT, 'app'));

const chapter = (c, id) => c.MANUAL.find((ch) => ch.id === id);

describe('content check', () => {
  it('finds nothing wrong with the content the program serves', () => {
    assert.deepEqual(checkContent(fresh(), catalog), []);
  });

  // Each case breaks one thing; the check must name its rule and the place.
  const broken = [
    ['text', 'QUIZ.mm[0].e', (c) => delete c.QUIZ.mm[0].e.en],
    ['text', 'GLOSSARY[3]', (c) => (c.GLOSSARY[3][1] = ' ')],
    ['text', 'EXERCISES[1].steps', (c) => c.EXERCISES[1].steps.en.pop()],
    ['text', 'QUIZ.sd[1]', (c) => c.QUIZ.sd[1].o.it.pop()],
    ['text', 'FAQ[7].a.it', (c) => (c.FAQ[7].a.it += ' <b>OB52</b>')],
    ['text', 'MANUAL[19].body', (c) => (chapter(c, 'glossary').body.it = '<p>x</p>')],
    ['tx', 'MANUAL.fi-gl.tx', (c) => chapter(c, 'fi-gl').tx.push('FB05')],
    ['tx', 'QUIZ.fi-aa[1].e.it', (c) => (c.QUIZ['fi-aa'][1].e.it += ' Vedi AFAB2.')],
    ['tx', 'FAQ[2].a.en', (c) => (c.FAQ[2].a.en = c.FAQ[2].a.en.replace('52100000', 'OKB9'))],
    ['tx', 'FAQ[0].tx', (c) => (c.FAQ[0].tx = 'MIGO_GR')],
    ['tx', 'CERTS[0].topics[3]', (c) => c.CERTS[0].topics[3][2].push('FS01')],
    ['route', 'FAQ[5].href', (c) => (c.FAQ[5].href = '#/learn/odata')],
    ['route', 'CERTS[5].topics[0]', (c) => (c.CERTS[5].topics[0][2] = ['#/lern/overview'])],
    ['route', 'MODULES.FI-GL.ch', (c) => (c.MODULES['FI-GL'].ch = 'gl')],
    ['route', 'MANUAL.sd.proc', (c) => (chapter(c, 'sd').proc = 'sales')],
    ['route', 'QUIZ.controlling', (c) => (c.QUIZ.controlling = c.QUIZ['co-cca'])],
    ['process', 'PROCESSES.cash.steps[1]', (c) => (c.PROCESSES.cash.steps[1].lane = 'treasury')],
    ['process', 'PROCESSES.p2p.edges[3]', (c) => (c.PROCESSES.p2p.edges[3] = ['iv', 'release'])],
    ['process', 'PROCESSES.fm.steps[2]', (c) => (c.PROCESSES.fm.steps[2].id = 'b')],
    ['process', 'PROCESSES.p2p.steps[2]', (c) => (c.PROCESSES.p2p.steps[2].done = ['MIGO:SO'])],
    ['process', 'PROCESSES.close.steps[2]', (c) => (c.PROCESSES.close.steps[2].done = ['FAGL_FCV'])],
    ['tx', 'PROCESSES.h2r.steps[0].tx', (c) => (c.PROCESSES.h2r.steps[0].tx = ['PA40'])],
    ['exercise', 'EXERCISES[4]', (c) => c.EXERCISES[4].tx.push('KSB1')],
    ['exercise', 'EXERCISES[2]', (c) => delete c.EXERCISES[2].client],
    ['exercise', 'EXERCISES[10]', (c) => (c.EXERCISES[10].tx = [])],
    ['html', 'MANUAL.fi-ap.body.en', (c) => (chapter(c, 'fi-ap').body.en += '<p>See <a href="#/tx/FB60">FB60</a></p>')],
    ['html', 'MANUAL.mm.body.it', (c) => (chapter(c, 'mm').body.it += '<p><b>aperto</p>')],
    ['html', 'MANUAL.sd.body.en', (c) => (chapter(c, 'sd').body.en += '<p><span class="code">VA01</span></p>')],
    ['html', 'MANUAL.pp.body.it', (c) => (chapter(c, 'pp').body.it += '<ul>testo<li>x</li></ul>')],
    ['html', 'MANUAL.psm.body.en', (c) => (chapter(c, 'psm').body.en += '<p>budget < actuals & more</p>')],
    ['html', 'MANUAL.co-om.body', (c) => (chapter(c, 'co-om').body.it += '<h3>Altro</h3><p>testo</p>')],
    ['page', 'index.html', (c) => c.scripts.reverse()],
  ];
  for (const [rule, where, breakIt] of broken) {
    it(`fails the ${rule} rule at ${where}`, () => {
      const content = fresh();
      breakIt(content);
      const faults = checkContent(content, catalog);
      assert.ok(
        faults.some((f) => f.startsWith(`${rule}: ${where}`)),
        `expected a "${rule}" fault at ${where}, got:\n${faults.join('\n')}`,
      );
    });
  }

  // An exercise gets its ✅ from the learning progress, which counts reports too: each is checked
  // by every transaction it has the student run, reports included, and by no other.
  it('checks each exercise by the transactions it has the student run', () => {
    assert.deepEqual(
      fresh().EXERCISES.map((ex) => ex.tx),
      [
        ['FB50', 'FB08'],
        ['ME51N', 'ME21N', 'MIGO', 'MIRO', 'MRBR', 'F110', 'FF67'],
        ['VA01', 'UKM_BP', 'VKM1', 'VL01N', 'VF01', 'FF67'],
        ['AS01', 'F-90', 'AFAB', 'AW01N', 'ABAON'],
        ['KP26', 'KB21N', 'KSU5', 'S_ALR_87013611'],
        ['KO01', 'FB60', 'KOB1', 'KO88'],
        ['CK11N', 'CO01', 'CO11N', 'KO88', 'KE30'],
        ['FBS1', 'FAGL_FCV', 'AFAB', 'F.01', 'OB52'],
        ['FMRP', 'FMBB', 'FMX1', 'FMZ1', 'FB60'],
        ['PA30', 'PC00'],
        ['FBL3N', 'MMBE'],
      ],
    );
  });
});
