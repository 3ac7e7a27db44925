// Draws the PNG icons and favicon.ico of site/, and the Windows program's icon, from site/icon.svg,
// so that every icon is the one design. Run by hand after a change to the logo (node scripts/make-icons.mjs); the results are
// committed, as the program embeds site/ as it is.
//
// Chromium renders the vector at each size on a transparent page; favicon.ico holds the 16 and 32
// pixel renderings as PNG images, which every current browser reads from an icon file.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const site = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'site');
const svg = fs.readFileSync(path.join(site, 'icon.svg'), 'utf8');

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'],
});
async function render(size) {
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  const src = 'data:image/svg+xml;base64,' + Buffer.from(svg).toString('base64');
  await page.setContent(
    `<style>html,body{margin:0;background:transparent}</style>` +
      `<img src="${src}" width="${size}" height="${size}" style="display:block">`,
  );
  await page.waitForFunction(() => document.images[0].complete);
  const png = await page.screenshot({ omitBackground: true, type: 'png' });
  await page.close();
  return png;
}

for (const size of [192, 256, 512]) fs.writeFileSync(path.join(site, `icon-${size}.png`), await render(size));

// An icon file: a 6-byte header, one 16-byte entry per image, then the images (PNG, which every
// current browser and Windows since Vista read from an icon file); a width of 256 is written 0.
function iconFile(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({ size, png }, i) => {
    const e = 6 + 16 * i;
    head.writeUInt8(size % 256, e);
    head.writeUInt8(size % 256, e + 1);
    head.writeUInt8(0, e + 2); // no palette
    head.writeUInt8(0, e + 3);
    head.writeUInt16LE(1, e + 4); // colour planes
    head.writeUInt16LE(32, e + 6); // bits per pixel
    head.writeUInt32LE(png.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([head, ...images.map((i) => i.png)]);
}
const rendered = {};
for (const size of [16, 32, 48, 256]) rendered[size] = { size, png: await render(size) };
fs.writeFileSync(path.join(site, 'favicon.ico'), iconFile([rendered[16], rendered[32]]));
// The Windows program's own icon (cmake/windows/zelbo.rc): Explorer picks the size it shows, from
// the list's 16 pixels to the large tiles' 256.
fs.writeFileSync(
  path.join(site, '..', 'cmake', 'windows', 'zelbo.ico'),
  iconFile([rendered[16], rendered[32], rendered[48], rendered[256]]),
);
await browser.close();
