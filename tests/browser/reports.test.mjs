// The reports hub in the real browser: log in, open "Raporlar", choose a class under
// "Çeşitli Raporlar", press "SINIF LİSTESİ AL"; the viewer's frame shows the class list PDF, served
// to this session from its cache. Then a student's registration form and contract from
// "Öğrenci Raporları"; page 1 of the form is compared with a reviewed picture (pdf.mjs). Starts the
// real program on a free port against a private database of its own (demo centre), with the
// templates the build put beside the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { useProgram } from './browser.mjs';
import { assertLooksAsReviewed, pdfPages, pdfText, viewerPdf } from './pdf.mjs';

const app = useProgram('reports', {
  institution: 'Deneme MEM',
  users: { mudur: 'rapor-sifre' },
  viewport: { width: 1500, height: 950 },
});
const { ctl } = app;

test('the class list of a chosen class opens as a PDF in the viewer', async () => {
  const { page } = app;
  await app.start('mudur');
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
  const text = pdfText(pdf);
  assert.match(text, /Sınıf: 10-A/);
  assert.match(text, /Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir\./);

  // Another browser without this session's cookie gets nothing.
  const stranger = await fetch(app.origin + src);
  assert.notEqual(stranger.status, 200);
});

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

  const form = await viewerPdf(app, 'ÇIRAK ÖĞRENCİ KAYIT FORMU', 'reports-cirak-formu');
  const text = pdfText(form);
  assert.match(text, /YENİ KAYIT FORMU/);
  assert.match(text, /Mehmet DOĞAN/);
  assertLooksAsReviewed(form, 1, 40, 'CirakFormu-1.pgm');

  const contract = await viewerPdf(app, 'SÖZLEŞME', 'reports-sozlesme');
  assert.equal(pdfPages(contract), 6);
  assert.match(pdfText(contract, 1), /Mehmet DOĞAN/);
});
