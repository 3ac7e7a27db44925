// The web client's long tables on a slow laptop: Debian's Chromium with its main thread slowed
// four times (the DevTools protocol's CPU throttling), on a client simulated over 24 months at
// volume L, against a plain table of 200 rows and 12 columns drawn in a blank page of the same
// browser at the same speed. Every figure is a ratio to that plain table, measured in the same
// run, the median of a few turns; the bounds are those a student on such a laptop does not notice:
// - FBL3N without a filter, from the click that opens it to its rows on screen: at most 1.5;
// - the table browser on ACDOCA with 200 rows, from the click on execute to its rows on screen:
//   at most 1.5;
// - the longest frame while scrolling through 10,000 rows of FBL3N, from the moment its first rows
//   show: at most 0.5;
// - a sort of FBL3N's rows by amount, from the click to the next frame: at most 1.
// A time is taken as a test takes it, from the moment this script tells the browser what to do to
// the browser's answer after the frame that shows the outcome; a frame's length is the page's own.
// `make bench` runs it after the C++ benchmarks; ZELBO_BINARY names the built program.
import { launchBrowser, logOnShell, startServer } from '../tests/browser/harness.mjs';

const SLOWDOWN = 4;
const CLIENT = '300';
const PLAIN_TURNS = 5;
const TURNS = 3;
const SCROLL_ROWS = 10000;
const SCROLL_STEP_PX = 200;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function timed(fn) {
  const t0 = performance.now();
  await fn();
  return performance.now() - t0;
}

// In the page: resolves once the next frame has been painted.
const afterFrame = () =>
  new Promise((resolve) =>
    requestAnimationFrame(() => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => resolve(performance.now());
      ch.port2.postMessage(0);
    }),
  );

async function slowed(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
  return cdp;
}

// The plain table: 200 of FBL3N's rows, 12 columns, each value a cell's text, the whole content of
// a blank page.
async function plainTable(context, table) {
  const esc = (v) => String(v == null ? '' : v).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  const cols = table.cols.slice(0, 12);
  const rows = table.rows
    .slice(0, 200)
    .map((r) => `<tr>${cols.map((c) => `<td>${esc(r[c.k])}</td>`).join('')}</tr>`)
    .join('');
  const blank = '<!DOCTYPE html><html><body></body></html>';
  const page = await context.newPage();
  await page.setContent(blank);
  await slowed(context, page);
  const times = [];
  for (let turn = 0; turn < PLAIN_TURNS; turn++) {
    await page.setContent(blank);
    times.push(
      await timed(async () => {
        await page.setContent(`<!DOCTYPE html><html><body><table>${rows}</table></body></html>`);
        await page.evaluate(afterFrame);
      }),
    );
  }
  await page.close();
  return median(times);
}

// Waits until the page of the current route is drawn and the page has gone quiet.
async function settled(page) {
  await page.waitForFunction(() => {
    const main = document.querySelector('#main');
    return main && main.children.length > 0 && !main.querySelector('.spinner');
  });
  await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
}

// The time from `action` (a route to go to, or the selector of a button to press) to the frame
// that shows a row of the table `selector` names, and the parts of it until the reply of the
// request to `path` was in and until the page had read it (the page's `api` resolved): what
// follows is the drawing's.
async function toRowsOnScreen(page, selector, action, path) {
  let reply = { in: 0, read: 0 };
  const time = await timed(async () => {
    reply = await page.evaluate(
      async ([sel, act, p]) => {
        const t0 = performance.now();
        const plainApi = window.api;
        let read = 0;
        window.api = (...args) => {
          const asked = plainApi(...args);
          if (String(args[0]).startsWith(p)) asked.then(() => (read = performance.now() - t0));
          return asked;
        };
        try {
          if (act.route) location.hash = act.route;
          else document.querySelector(act.press).click();
          await new Promise((resolve) => {
            const look = () => (document.querySelector(sel) ? resolve() : requestAnimationFrame(look));
            requestAnimationFrame(look);
          });
          await window.afterFrame();
        } finally {
          window.api = plainApi;
        }
        const asked = performance
          .getEntriesByType('resource')
          .filter((e) => e.startTime >= t0 && new URL(e.name).pathname === p);
        return { in: asked.length ? asked[asked.length - 1].responseEnd - t0 : 0, read };
      },
      [selector, action, path],
    );
  });
  return { time, reply };
}

async function openFbl3n(page) {
  await page.evaluate(() => {
    location.hash = '#/home';
  });
  await settled(page);
  return toRowsOnScreen(page, '#txres table.grid tbody tr', { route: '#/tx/FBL3N' }, '/api/tx/FBL3N');
}

async function main() {
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const made = await fetch(server.base + '/api/wizard', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ client: CLIENT, mode: 'sim', months: 24, volume: 'L' }),
    });
    if (!made.ok) throw new Error('client ' + CLIENT + ': ' + (await made.text()));
    const fbl3n = (await server.api('STUDENT', `/api/tx/FBL3N?sap-client=${CLIENT}`, {})).json.tables[0];

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'it-IT' });
    await context.addInitScript((c) => {
      if (location.pathname.startsWith('/app/')) localStorage.setItem('zelbo.client', JSON.stringify(c));
    }, CLIENT);
    const plain = await plainTable(context, fbl3n);

    const page = await context.newPage();
    await logOnShell(page, server.base);
    await page.evaluate(`window.afterFrame = ${afterFrame}`);
    await slowed(context, page);

    const open = [];
    for (let turn = 0; turn < TURNS; turn++) open.push(await openFbl3n(page));

    await page.evaluate(() => {
      location.hash = '#/se16/ACDOCA';
    });
    await settled(page);
    const browse = [];
    for (let turn = 0; turn < TURNS; turn++) {
      await page.evaluate(() => document.querySelector('#se16res').replaceChildren());
      await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
      browse.push(await toRowsOnScreen(page, '#se16res table.grid tbody tr', { press: '#se16go' }, '/api/table/ACDOCA'));
    }

    // Scrolled from the moment its first rows show, while the others are still coming.
    await openFbl3n(page);
    const frames = await page.evaluate(
      async ([rows, step]) => {
        const frame = window.afterFrame;
        const wrap = document.querySelector('#txres .tbl-wrap');
        const rowHeight = wrap.querySelector('tbody tr td').getBoundingClientRect().height;
        const end = rows * rowHeight;
        const lengths = [];
        let before = await frame();
        while (wrap.scrollTop + wrap.clientHeight < end) {
          const top = wrap.scrollTop;
          wrap.scrollTop = top + step;
          const now = await frame();
          lengths.push(now - before);
          before = now;
          // The end of the rows drawn so far: the next come with the frames to follow.
          if (wrap.scrollTop === top) {
            await new Promise((resolve) => setTimeout(resolve, 50));
            before = await frame();
          }
        }
        return lengths.sort((a, b) => a - b);
      },
      [SCROLL_ROWS, SCROLL_STEP_PX],
    );

    // Sorted once every row is in the page, and again once the rows of the sort before have all
    // moved to their places.
    const sort = [];
    for (let turn = 0; turn < TURNS; turn++) {
      await page.waitForSelector('#txres table.grid:not([data-drawing])', { timeout: 300000 });
      await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve)));
      sort.push(
        await timed(() =>
          page.evaluate(async () => {
            const th = [...document.querySelectorAll('#txres thead th')].find((h) => h.textContent === 'Importo');
            th.querySelector('button').click();
            await window.afterFrame();
          }),
        ),
      );
    }

    const time = (turns) => median(turns.map((t) => t.time));
    const reply = (turns) => ({ in: median(turns.map((t) => t.reply.in)), read: median(turns.map((t) => t.reply.read)) });
    // Each figure, its bound, and the ratios measured the same way before the rows came in groups
    // (the baseline).
    const rows = [
      [`FBL3N without a filter, ${fbl3n.rows.length} rows, to its rows on screen`, time(open), 1.5, '2.5–4.6', reply(open)],
      ['SE16N on ACDOCA, 200 rows, to its rows on screen', time(browse), 1.5, '2.0–2.3', reply(browse)],
      [`the longest frame scrolling through ${SCROLL_ROWS} rows of FBL3N`, frames.at(-1), 0.5, '2.7–4.2', null, frames],
      ['FBL3N sorted by amount, to the next frame', median(sort), 1, '1.5–1.9'],
    ];
    const ms = (v) => `${v.toFixed(0).padStart(6)} ms`;
    console.log(
      `Long tables, main thread ${SLOWDOWN}× slower, client ${CLIENT} (24 months, volume L): ` +
        `a plain table of 200 rows and 12 columns in ${plain.toFixed(0)} ms`,
    );
    for (const [what, took, bound, before, server, lengths] of rows) {
      const ratio = took / plain;
      const over = ratio > bound ? '  OVER' : '';
      const wait = server
        ? `, the reply in after ${server.in.toFixed(0)} ms and read after ${server.read.toFixed(0)} ms`
        : '';
      // The longest frame is one frame of many, on a machine that others share: how the others
      // stand says whether it is the page's.
      const spread = lengths
        ? `, 99% of ${lengths.length} frames within ${lengths[Math.floor(lengths.length * 0.99)].toFixed(0)} ms ` +
          `(${(lengths[Math.floor(lengths.length * 0.99)] / plain).toFixed(2)}×), half within ${lengths[Math.floor(lengths.length / 2)].toFixed(0)} ms`
        : '';
      console.log(
        `  ${what.padEnd(64)}${ms(took)}  ${ratio.toFixed(2)}× (at most ${bound}×, was ${before}×)${over}${wait}${spread}`,
      );
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
