// Workplaces in the real browser: add one through the form, edit it, upload its PDF document and
// see it in the viewer, replace it and see the new one at once, delete the workplace. Starts the
// real program on a free port against the browser tests' database (demo centre).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useProgram } from './browser.mjs';

const app = useProgram('staff', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act, dialogText, answer } = app;
const name = `Tarayıcı "Usta" <b>Atölye</b> ${process.pid}`;
const row = () => app.page.locator('.tv-frame-view:visible tr', { hasText: name });
const docs = join(process.env.TUVEK_HOME || dirname(process.env.TUVEK_PROGRAM), 'files/docs/isletme');
let stored;

// The document is stored beside the program, outside the test's work folder.
after(() => {
  if (stored && existsSync(stored)) rmSync(stored);
});

// A small, well-formed one-page PDF showing `text`.
function pdf(text) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    null,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  const stream = `BT /F1 18 Tf 20 40 Td (${text}) Tj ET`;
  objects[3] = `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`;
  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

async function uploadAndSee(file, content, before) {
  const { page } = app;
  await act(() => page.locator('input[type=file][data-upload]').setInputFiles(
    { name: file, mimeType: 'application/pdf', buffer: content }));
  const viewer = ctl('UniPDFFrame1');
  const src = await viewer.getAttribute('src');
  assert.match(src, /^\/docs\/isletme\/\d+\.pdf\?v=\d+-\d+$/);
  assert.notEqual(src, before);
  // What the viewer loads is the new document, never a cached copy.
  const res = await page.request.get(app.origin + src);
  assert.equal(res.status(), 200);
  assert.equal(res.headers()['content-type'], 'application/pdf');
  assert.equal(res.headers()['cache-control'], 'no-store');
  assert.deepEqual(await res.body(), content);
  await page.frameLocator('[data-name="UniPDFFrame1"]').locator('embed, body').first().waitFor({ state: 'attached' });
  return src;
}

test('a workplace is added, edited, given a document twice and deleted', async () => {
  const { page } = app;
  await app.start('ogretmen');
  await page.locator('.tv-node', { hasText: 'Bilgi Girişi' }).click();
  await page.locator('.tv-node', { hasText: 'İşletmeler' }).click();
  await ctl('UniButton1').waitFor();
  assert.equal(await ctl('UniButton1').innerText(), 'Yeni İşletme Ekle');
  await app.shot('staff-workplaces-list');

  await act(() => ctl('UniButton1').click());
  await ctl('IsletmeKaydet').waitFor();
  assert.equal(await ctl('UstaKaydet').isVisible(), false);
  assert.equal(await ctl('IBAN').inputValue(), 'TR');
  assert.equal(await ctl('Durumu').getAttribute('placeholder'), 'Seçiniz...');
  await ctl('IsletmeAdi').fill(name);
  await ctl('Adresi').fill('Sanayi Sitesi 4. Blok');
  await ctl('Durumu').fill('Özel');
  await app.shot('staff-workplace-form');
  await act(() => ctl('IsletmeKaydet').click());
  await ctl('IsletmeKaydet').waitFor({ state: 'detached' });
  await row().waitFor();
  // The form closed without a word on screen: the polite live region says it was saved.
  assert.equal(await page.getByRole('status').filter({ hasText: 'Kayıt kaydedildi.' }).getAttribute('aria-live'), 'polite');

  await act(() => row().getByRole('button', { name: 'Düzenle' }).click());
  assert.equal(await ctl('IsletmeAdi').inputValue(), name);
  assert.equal(await ctl('Durumu').inputValue(), 'Özel');
  await ctl('Telefon').fill('0222 333 44 55');
  await act(() => ctl('IsletmeKaydet').click());
  await ctl('IsletmeKaydet').waitFor({ state: 'detached' });
  await row().filter({ hasText: '0222 333 44 55' }).waitFor();

  await act(() => row().getByRole('button', { name: 'Belge Yükle' }).click());
  await ctl('UniPDFFrame1').waitFor();
  assert.match(await page.locator('[role=dialog]').innerText(), /tarayıcınız önbellekteki eski dosyayı gösteriyordur/);
  const first = await uploadAndSee('Sözleşme.PDF', pdf('Birinci belge'));
  stored = join(docs, first.split('/').pop().split('?')[0]);
  await page.waitForTimeout(1500);  // the viewer draws the page after it has loaded
  await app.shot('staff-document-form');
  const second = await uploadAndSee('ikinci', pdf('Ikinci belge'), first);
  assert.notEqual(second, first);
  // A picture renamed ".pdf" is refused; the document stays.
  await act(() => page.locator('input[type=file][data-upload]').setInputFiles(
    { name: 'resim.pdf', mimeType: 'application/pdf', buffer: Buffer.from('89504e470d0a1a0a0000', 'hex') }));
  assert.equal(await dialogText(), 'Yalnızca PDF belgesi yüklenebilir.');
  await answer(true);
  assert.equal(await ctl('UniPDFFrame1').getAttribute('src'), second);
  await act(() => page.locator('[role=dialog] .btn-close').first().click());
  await ctl('UniPDFFrame1').waitFor({ state: 'detached' });

  await row().getByRole('button', { name: 'Sil' }).click();
  assert.equal(await dialogText(), `${name} adlı işletmeyi silmek istediğinizden emin misiniz?`);
  await answer(true);
  await row().waitFor({ state: 'detached' });
});
