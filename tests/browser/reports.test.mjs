// The reports hub in the real browser: log in, open "Raporlar", choose a class under
// "Çeşitli Raporlar", press "SINIF LİSTESİ AL"; the viewer's frame shows the class list PDF, served
// to this session from its cache. Then a student's registration form and contract from
// "Öğrenci Raporları"; page 1 of the form is compared with a reviewed picture
// (TUVEK_UPDATE_REFERENCE=1 writes it anew, to be looked at before it is committed). Starts the real program on a free port against a private
// database of its own (demo centre), with the templates the build put beside the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { useProgram } from './browser.mjs';

const app = useProgram('reports', {
  institution: 'Deneme MEM',
  users: { mudur: 'rapor-sifre' },
  viewport: { width: 1500, height: 950 },
});
const { ctl } = app;
const root = join(dirname(fileURLToPath(import.meta.url)), '../..');

test('the class list of a chosen class opens as a PDF in the viewer', async () => {
  const { page } = app;
  await page.goto(app.url);
  await ctl('txtKullanici').fill('mudur');
  await ctl('txtSifre').fill('rapor-sifre');
  await page.getByRole('button', { name: 'GİRİŞ' }).click();
  await page.locator('.tv-node', { hasText: 'Raporlar' }).click();
  await page.getByRole('tab', { name: 'Öğrenci Raporları' }).waitFor();
  assert.equal(await page.getByRole('tab', { name: 'Öğrenci Raporları' }).getAttribute('aria-selected'), 'true');

  await page.getByRole('tab', { name: 'Çeşitli Raporlar' }).click();
  await ctl('SinifListesi').waitFor();
  await ctl('SinifListesi').selectOption({ label: '10-A' });
  await page.getByRole('button', { name: 'SINIF LİSTESİ AL' }).click();

  const frame = ctl('UniURLFrame1');
  await frame.waitFor();
  const src = await frame.getAttribute('src');
  assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
  // The browser's own PDF viewer takes the frame over; give it a moment to draw for the picture.
  for (let i = 0; i < 100 && !page.frames().some((f) => f.url().startsWith('chrome-extension://')); ++i)
    await page.waitForTimeout(100);
  await page.waitForTimeout(1500);
  await app.shot('reports-class-list');

  // The frame's address answers this session with the document itself.
  const response = await page.request.get(app.origin + src);
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'], /^application\/pdf/);
  const body = await response.body();
  assert.equal(body.subarray(0, 5).toString(), '%PDF-');
  const pdf = join(app.work, 'sinif.pdf');
  writeFileSync(pdf, body);
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  assert.match(text, /Sınıf: 10-A/);
  assert.match(text, /Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir\./);

  // Another browser without this session's cookie gets nothing.
  const stranger = await fetch(app.origin + src);
  assert.notEqual(stranger.status, 200);
});

// A page of a PDF as grey pixels (pdftoppm's PGM), for comparing with a reviewed picture.
function greyPage(pdf, pageNo, dpi) {
  const base = pdf.replace(/\.pdf$/, `-${pageNo}`);
  execFileSync('pdftoppm', ['-gray', '-r', String(dpi), '-f', String(pageNo), '-l', String(pageNo), '-singlefile', pdf, base]);
  return readFileSync(base + '.pgm');
}
function parsePgm(bytes) {
  const header = bytes.subarray(0, 64).toString('latin1').match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'not a PGM picture');
  return { width: Number(header[1]), height: Number(header[2]), pixels: bytes.subarray(header[0].length) };
}

test('a student form and the contract open as PDFs; the form looks as reviewed', async () => {
  const { page, act } = app;
  // The class list's viewer, left open above, is closed first.
  const close = page.locator('.tv-overlay .btn-close');
  if (await close.count()) await act(() => close.first().click());
  await act(() => page.getByRole('tab', { name: 'Öğrenci Raporları' }).click());
  const grid = page.locator('[data-name="FrmRapor_Ogrenci"] [data-name="UniDBGrid1"]');
  await grid.waitFor();
  await act(() => grid.locator('tr', { hasText: 'Mehmet DOĞAN' }).click());
  assert.equal(await grid.locator('tr.table-active input[data-tick]').isChecked(), true);

  const pdfOf = async (button, name) => {
    await act(() => page.getByRole('button', { name: button }).click());
    const frame = ctl('UniURLFrame1');
    await frame.waitFor();
    const src = await frame.getAttribute('src');
    assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
    for (let i = 0; i < 100 && !page.frames().some((f) => f.url().startsWith('chrome-extension://')); ++i)
      await page.waitForTimeout(100);
    await page.waitForTimeout(1500);
    await app.shot(`reports-${name}`);
    const response = await page.request.get(app.origin + src);
    assert.equal(response.status(), 200);
    const pdf = join(app.work, `${name}.pdf`);
    writeFileSync(pdf, await response.body());
    await act(() => page.locator('.tv-overlay .btn-close').first().click());
    return pdf;
  };

  const form = await pdfOf('ÇIRAK ÖĞRENCİ KAYIT FORMU', 'cirak-formu');
  const text = execFileSync('pdftotext', ['-layout', form, '-'], { encoding: 'utf8' });
  assert.match(text, /YENİ KAYIT FORMU/);
  assert.match(text, /Mehmet DOĞAN/);
  // Page 1 against the reviewed picture: a few grey levels of antialiasing may differ, no more.
  const reference = join(root, 'tests/browser/reference/CirakFormu-1.pgm');
  const got = greyPage(form, 1, 40);
  if (process.env.TUVEK_UPDATE_REFERENCE) writeFileSync(reference, got);
  const a = parsePgm(got);
  const b = parsePgm(readFileSync(reference));
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let differing = 0;
  for (let i = 0; i < a.pixels.length; ++i) if (Math.abs(a.pixels[i] - b.pixels[i]) > 48) ++differing;
  assert.ok(differing / a.pixels.length < 0.002, `${differing} of ${a.pixels.length} pixels differ`);

  const contract = await pdfOf('SÖZLEŞME', 'sozlesme');
  assert.match(execFileSync('pdfinfo', [contract], { encoding: 'utf8' }), /Pages:\s+6\n/);
  assert.match(execFileSync('pdftotext', ['-layout', '-f', '1', '-l', '1', contract, '-'], { encoding: 'utf8' }),
    /Mehmet DOĞAN/);
});
