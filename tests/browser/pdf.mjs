// The report viewer's documents as the browser tests read them: the PDF behind the viewer's frame,
// its text (pdftotext), and a page as grey pixels (pdftoppm) to compare with a reviewed picture
// under tests/browser/reference or to read colours at given places.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const references = join(dirname(fileURLToPath(import.meta.url)), 'reference');

// Presses `button` (its caption), waits until the viewer's frame shows the document and the
// browser's PDF viewer has drawn it, keeps a picture of the screen as `name`, stores the PDF the
// frame's address answers in the test's work folder and closes the viewer. Returns the file.
export async function viewerPdf(app, button, name) {
  const { page, act, ctl } = app;
  await act(() => page.getByRole('button', { name: button, exact: true }).click());
  const frame = ctl('UniURLFrame1');
  await frame.waitFor();
  const src = await frame.getAttribute('src');
  assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
  // The browser's own PDF viewer takes the frame over; the picture is taken once its toolbar says
  // the document is loaded, and a moment later, when the page is drawn.
  const viewer = () => page.frames().find((f) => f.url().startsWith('chrome-extension://'));
  for (let i = 0; i < 100 && !viewer(); ++i) await page.waitForTimeout(100);
  assert.ok(viewer(), 'the PDF viewer shows the frame');
  await viewer().waitForFunction(() => {
    const toolbar = document.querySelector('pdf-viewer')?.shadowRoot?.querySelector('#toolbar');
    return toolbar && !toolbar.hasAttribute('loading_');
  });
  await page.waitForTimeout(500);
  await app.shot(name);
  const response = await page.request.get(app.origin + src);
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'], /^application\/pdf/);
  const pdf = join(app.work, `${name}.pdf`);
  writeFileSync(pdf, await response.body());
  await act(() => page.locator('.tv-overlay .btn-close').first().click());
  return pdf;
}

export const pdfText = (pdf, pageNo) =>
  execFileSync('pdftotext', ['-layout', ...(pageNo ? ['-f', String(pageNo), '-l', String(pageNo)] : []), pdf, '-'],
               { encoding: 'utf8' });

export const pdfPages = (pdf) =>
  Number(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }).match(/^Pages:\s+(\d+)$/m)[1]);

// Page `pageNo` at `dpi` as pdftoppm's grey picture (PGM): its bytes, and width, height and the
// pixels (one byte each, 0 black to 255 white).
export function greyPage(pdf, pageNo, dpi) {
  const base = pdf.replace(/\.pdf$/, `-${pageNo}-${dpi}`);
  execFileSync('pdftoppm',
               ['-gray', '-r', String(dpi), '-f', String(pageNo), '-l', String(pageNo), '-singlefile', pdf, base]);
  const bytes = readFileSync(base + '.pgm');
  return { bytes, ...parsePgm(bytes) };
}

function parsePgm(bytes) {
  const header = bytes.subarray(0, 64).toString('latin1').match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'not a PGM picture');
  return { width: Number(header[1]), height: Number(header[2]), pixels: bytes.subarray(header[0].length) };
}

// The fill of a cell read at its centre (x, y) mm, whatever letter stands there: of the square of
// `side` mm around it, the grey most of the pixels lighter than a letter's strokes have (0 when
// every pixel is dark).
export function fillAt(picture, dpi, x, y, side = 1.5) {
  const px = (mm) => Math.round((mm / 25.4) * dpi);
  const half = Math.max(1, px(side / 2));
  const counts = new Map([[0, 0]]);
  for (let row = px(y) - half; row <= px(y) + half; ++row)
    for (let col = px(x) - half; col <= px(x) + half; ++col) {
      const v = picture.pixels[row * picture.width + col];
      if (v >= 160) counts.set(v, (counts.get(v) || 0) + 1);
    }
  return [...counts].reduce((a, b) => (b[1] > a[1] ? b : a))[0];
}

// Page `pageNo` of `pdf` looks as the reviewed picture `reference` (a PGM in tests/browser/reference)
// at `dpi`: the same size, and within every 12-pixel square at most a few pixels more than 48 grey
// levels apart, so that antialiasing may differ but no line, letter or mark may come, go or move.
// TUVEK_UPDATE_REFERENCE=1 writes the picture anew instead, to be looked at before it is committed.
export function assertLooksAsReviewed(pdf, pageNo, dpi, reference) {
  const file = join(references, reference);
  const got = greyPage(pdf, pageNo, dpi);
  if (process.env.TUVEK_UPDATE_REFERENCE) writeFileSync(file, got.bytes);
  const want = parsePgm(readFileSync(file));
  assert.deepEqual([got.width, got.height], [want.width, want.height], `${reference}: size`);
  const tile = 12;
  let differing = 0;
  let worst = { count: 0 };
  for (let top = 0; top < got.height; top += tile)
    for (let left = 0; left < got.width; left += tile) {
      let count = 0;
      for (let row = top; row < Math.min(top + tile, got.height); ++row)
        for (let col = left; col < Math.min(left + tile, got.width); ++col) {
          const i = row * got.width + col;
          if (Math.abs(got.pixels[i] - want.pixels[i]) > 48) ++count;
        }
      differing += count;
      if (count > worst.count) worst = { count, left, top };
    }
  assert.ok(worst.count <= 6 && differing / got.pixels.length < 0.002,
            `${reference}: ${differing} of ${got.pixels.length} pixels differ, ${worst.count} in the square at ` +
            `(${worst.left}, ${worst.top}) px`);
}
