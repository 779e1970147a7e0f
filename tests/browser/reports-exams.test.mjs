// The equivalence and exam report tabs in the real browser: a period chosen under "Sınav Raporları"
// switches the equivalence list; annex 2 of that period opens in the viewer and its page looks as
// the reviewed picture (TUVEK_UPDATE_REFERENCE=1 writes it anew, to be looked at before it is
// committed); then the commission's signature sheets over a day without exams and a day with one.
// The demo centre's 2025-MART period, which no other browser test changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { assertLooksAsReviewed, pdfPages, pdfText, viewerPdf } from './pdf.mjs';

const app = useProgram('reports-exams', {
  institution: 'Deneme MEM',
  users: { mudur: 'rapor-sifre' },
  viewport: { width: 1500, height: 950 },
});
const { act } = app;
const inFrame = (frame, name) => app.page.locator(`[data-name="${frame}"] [data-name="${name}"]`).first();
const tab = (name) => act(() => app.page.getByRole('tab', { name, exact: true }).click());

test('annex 2 of a chosen period and the signature sheets open as PDFs', async () => {
  const { page } = app;
  await app.start('mudur');
  await page.locator('.tv-node', { hasText: 'Raporlar' }).click();
  await page.getByRole('tab', { name: 'Öğrenci Raporları' }).waitFor();

  // The period chosen on the exam tab is the equivalence tab's period too.
  await tab('Sınav Raporları');
  await act(() => inFrame('FrmRapor_Sinav', 'Donem').selectOption({ label: '2025-MART' }));
  await tab('Denklik Raporları');
  const candidates = inFrame('FrmRapor_Denklik', 'UniDBGrid2');
  await candidates.locator('tr', { hasText: 'Cem KILIÇ' }).waitFor();
  assert.equal(await candidates.locator('tr', { hasText: 'Ayşe BOZKURT' }).count(), 0);  // 2025-EYLÜL

  const ek2 = await viewerPdf(app, 'BAŞVURU DEĞERLENDİRME LİSTESİ (EK-2)', 'reports-denklik-ek2');
  const text = pdfText(ek2);
  assert.match(text, /2025-MART/);
  for (const name of ['Cem KILIÇ', 'Serkan ÖZDEMİR', 'Tuncay GÜRSOY']) assert.match(text, new RegExp(name));
  assert.doesNotMatch(text, /Eren KARA/);  // no equivalence number yet
  assertLooksAsReviewed(ek2, 1, 50, 'Denklik_Ek2-1.pgm');

  // The commission of 11.04.2025 meets for an exam of 2025-MART; the day before has no exam, and
  // its sheet still names the period.
  await tab('Sınav Raporları');
  for (const [name, day] of [['UniDateTimePicker1', '11/04/2025'], ['UniDateTimePicker2', '10/04/2025']]) {
    await inFrame('FrmRapor_Sinav', name).fill(day);
    await inFrame('FrmRapor_Sinav', name).press('Tab');
  }
  const sheets = await viewerPdf(app, 'KOMİSYON İMZA ÇİZELGESİ', 'reports-imza-cizelgesi');
  const [empty, day] = [pdfText(sheets, 1), pdfText(sheets, 2)];
  assert.equal(pdfPages(sheets), 2);
  for (const page of [empty, day])
    assert.match(page, /Yeşilvadi Mesleki Eğitim Merkezi 2025-MART Dönemi Kalfalık-Ustalık Sınav Programı/);
  assert.match(empty, /Tarih : 10\.04\.2025/);
  assert.match(empty, /Düşünceler/);
  assert.doesNotMatch(empty, /Komisyon +14:00/);
  assert.match(day, /Tarih : 11\.04\.2025/);
  for (const name of ['Onur AYDIN', 'Zeynep BAŞARAN'])
    assert.match(day, new RegExp(`${name} +Komisyon +14:00`));
});
