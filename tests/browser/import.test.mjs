// The bulk import in the real browser: a workbook saved by a spreadsheet program goes through the
// file chooser, is shown, saved and found in the student list; a PDF is refused; the same workbook
// a second time names its rows as already stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { useProgram } from './browser.mjs';

const fixture = fileURLToPath(new URL('../fixtures/import/ogrenciler.xlsx', import.meta.url));
const app = useProgram('import', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act, ok } = app;

// Chooses a file in the browser's own file chooser of the upload button.
async function choose(files) {
  const { page } = app;
  await act(async () => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), ctl('UniFileUploadButton1').click()]);
    await chooser.setFiles(files);
  });
}

test('a workbook is read, shown, saved and listed; a PDF and a second import are refused', async () => {
  const { page } = app;
  await app.start('ogretmen');
  await page.locator('.tv-node', { hasText: 'Öğrenci İşlemleri' }).click();
  await ctl('UniLabel1').waitFor();
  await act(() => page.getByRole('button', { name: 'E-tuvek Toplu Öğrenci Ekle' }).click());
  await ctl('UniFileUploadButton1').waitFor();
  assert.equal(await ctl('UniDBLookupComboBox1').isVisible(), false);

  const grid = ctl('UniStringGrid1');
  await choose(fixture);
  await grid.locator('tbody tr').nth(2).waitFor();
  assert.deepEqual(await grid.locator('thead th').allInnerTexts(), ['', 'Öğr. No', 'T.C. No', 'Adı SOYADI']);
  assert.deepEqual(await grid.locator('tbody tr').first().locator('td').allInnerTexts(),
                   ['1', '101', '15821357158', 'Şükrü ÖZTÜRK']);
  await app.shot('import-grid');

  await choose({ name: 'liste.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n%%EOF\n') });
  await ok('Dosya okunamadı. Lütfen .xlsx biçiminde bir Excel dosyası seçiniz.');
  assert.equal(await grid.locator('tbody tr').count(), 3);

  await act(() => page.getByRole('button', { name: 'KAYDET' }).click());
  await ok('Lütfen Kaydetme Onay Kutucuğunu İşaretleyiniz!');
  await ctl('KayitOnay').check();
  await act(() => page.getByRole('button', { name: 'KAYDET' }).click());
  await ok('Kayıtlar başarıyla eklenmiştir.');
  await ctl('UniStringGrid1').waitFor({ state: 'detached' });
  await page.locator('.tv-frame-view:visible tr', { hasText: 'İpek IŞIKÇI' }).first().waitFor();

  await act(() => page.getByRole('button', { name: 'E-tuvek Toplu Öğrenci Ekle' }).click());
  await choose(fixture);
  await ctl('KayitOnay').check();
  await act(() => page.getByRole('button', { name: 'KAYDET' }).click());
  await page.locator('.tv-message').waitFor();
  await app.shot('import-row-faults');
  await ok('Kayıt yapılmadı. Hatalı satırlar:\nSatır 4: T.C. Kimlik No zaten kayıtlı\n' +
           'Satır 5: T.C. Kimlik No zaten kayıtlı\nSatır 6: T.C. Kimlik No zaten kayıtlı');
});
