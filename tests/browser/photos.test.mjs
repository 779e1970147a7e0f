// Photos in the registration forms on an office screen (1366×768): the upload button waits for a
// valid national ID number (disabled, with a hint saying so) and is disabled with the rest of the
// form while a panel is open over it; an uploaded photo waits in the session and a form closed
// without KAYDET leaves nothing under the typed number.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useProgram } from './browser.mjs';

const app = useProgram('photos', {
  institution: 'Deneme MEM',
  users: { memur: 'deneme-sifre' },
  viewport: { width: 1366, height: 768 },
});
const { act, ok } = app;
const inForm = (name) => app.page.locator(`.tv-form [data-name="${name}"]`).first();
const photos = () => join(process.env.TUVEK_HOME || dirname(process.env.TUVEK_PROGRAM), 'files/resimler');
const hint = 'T.C. Kimlik Numarasını girdikten sonra yükleyiniz.';
const jpeg = Buffer.from('/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////////////////////wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAA//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AN//Z', 'base64');
const disabled = async () => (await inForm('UniFileUploadButton1').getAttribute('aria-disabled')) === 'true';

// Types a number as the user does, key by key, so that the form hears every key release.
async function typeTc(tc) {
  await inForm('TcNo').fill('');
  await act(() => inForm('TcNo').pressSequentially(tc));
}

test('a photo belongs to a saved record', async () => {
  const { page } = app;
  await page.goto(app.url);
  await app.ctl('txtKullanici').fill('memur');
  await app.ctl('txtSifre').fill('deneme-sifre');
  await page.getByRole('button', { name: 'GİRİŞ' }).click();

  for (const [menu, opener] of [['Öğrenci İşlemleri', 'UniButton1'], ['Denklik İşlemleri', 'UniButton1']]) {
    const tc = menu.startsWith('Öğrenci') ? '10000000214' : '10000000382';
    await page.locator('.tv-node', { hasText: menu }).first().click();
    await act(() => page.locator(`.tv-frame-view:visible [data-name="${opener}"]`).click());
    await inForm('TcNo').waitFor();

    // Refused until a valid number is typed: disabled, with a hint that says why.
    assert.ok(await disabled(), menu);
    assert.equal(await inForm('UniFileUploadButton1').getAttribute('title'), hint);
    await app.shot(`photos-${tc}-waiting`);
    await typeTc('12345678901');
    assert.ok(await disabled(), menu);
    await typeTc(tc);
    assert.ok(!(await disabled()), menu);
    assert.equal(await inForm('UniFileUploadButton1').getAttribute('title'), null);

    // Disabled with the rest of the form while a panel is open over it.
    const panel = menu.startsWith('Öğrenci') ? ['Yeni Sınıf Ekle', 'SinifVazgec'] : ['Yeni Denklik Dönemi Ekle', 'DenklikVazgec'];
    await act(() => page.getByRole('button', { name: panel[0] }).click());
    assert.ok(await disabled(), menu);
    await app.shot(`photos-${tc}-panel`);
    await act(() => inForm(panel[1]).click());
    assert.ok(!(await disabled()), menu);

    // Uploaded: shown from the session only; closed without KAYDET, nothing is left under the number.
    await page.locator('.tv-form input[type=file][data-upload]').setInputFiles({
      name: 'vesikalik.jpg', mimeType: 'image/jpeg', buffer: jpeg });
    await ok('Fotoğraf başarıyla yüklenmiştir.');
    await page.locator('.tv-form img[src^="/cache/"]').waitFor();
    assert.ok(!existsSync(join(photos(), `${tc}.jpg`)), menu);
    await act(() => page.locator('.tv-form .tv-dialog-head .btn-close').click());
    await inForm('TcNo').waitFor({ state: 'detached' });
    assert.ok(!existsSync(join(photos(), `${tc}.jpg`)), menu);
  }
});
