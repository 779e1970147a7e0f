// Login, main page and user accounts in the real browser: a wrong password, the login with Enter,
// the institution name and the menu marking the open tab, tabs opened once and closed, a new
// password saved and used, "Çıkış" and the session-ended page whose link starts a new login.
// Starts the real program on a free port against a private database of its own (demo centre).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { md5, useProgram } from './browser.mjs';

const app = useProgram('shell', {
  institution: 'Deneme Mesleki Eğitim Merkezi',
  users: { 'müdür': 'eski-şifre', ogretmen: 'ders' },
  viewport: { width: 1400, height: 900 },
});
const { ctl, act, ok, login } = app;
const node = (caption) => app.page.locator('.tv-node', { hasText: caption });
const tabs = () => app.page.locator('.tv-pages .nav-link');
const tab = (caption) => app.page.locator('.tv-pages .nav-link', { hasText: caption });
const shot = (name) => app.shot(`shell-${name}`);

test('login, tabs, a new password and logout', async () => {
  const { page } = app;
  await page.goto(app.url);
  await ctl('txtKullanici').waitFor();
  const picture = ctl('UniImage1');
  assert.equal(await picture.evaluate((img) => img.complete && img.naturalWidth > 0), true);
  assert.equal(await ctl('txtSifre').getAttribute('type'), 'password');
  await shot('login');

  await login('müdür', 'yanlış');
  await ok('Yanlış Kullanıcı Adı veya Şifre');
  assert.equal(await ctl('txtKullanici').inputValue(), 'müdür');

  // Enter in the password field presses "GİRİŞ".
  await ctl('txtSifre').fill('eski-şifre');
  await act(() => ctl('txtSifre').press('Enter'));
  await ctl('KurumAdi').waitFor();
  assert.equal(await ctl('KurumAdi').innerText(), 'Deneme Mesleki Eğitim Merkezi');
  for (const caption of ['Öğrenci İşlemleri', 'Denklik İşlemleri', 'Sınav İşlemleri', 'Bilgi Girişi', 'Raporlar',
                         'Arşiv', 'Kullanıcı İşlemleri', 'Çıkış'])
    assert.equal(await node(caption).count() > 0, true, caption);
  assert.deepEqual(await tabs().allInnerTexts(), ['Ana Sayfa']);
  await shot('main');

  // A group node only unfolds.
  await act(() => node('Arşiv').click());
  await node('Denklik Arşivi').waitFor();
  assert.deepEqual(await tabs().allInnerTexts(), ['Ana Sayfa']);

  // The accounts screen: choose an account and open the password panel, then go elsewhere.
  await act(() => node('Kullanıcı İşlemleri').click());
  await ctl('UniStringGrid1').waitFor();
  await act(() => page.locator('[data-name="UniStringGrid1"] td', { hasText: 'müdür' }).click());
  await act(() => ctl('UniButton1').click());
  await ctl('UniPanel1').waitFor();
  await act(() => node('Denklik Arşivi').click());
  assert.equal(await tab('Denklik Arşivi').getAttribute('aria-selected'), 'true');
  // A second click only brings the tab back, with the panel as it was left.
  await act(() => node('Kullanıcı İşlemleri').click());
  assert.deepEqual((await tabs().allInnerTexts()).map((t) => t.trim()),
                   ['Ana Sayfa', 'Kullanıcı İşlemleri', 'Denklik Arşivi']);
  assert.equal(await tab('Kullanıcı İşlemleri').getAttribute('aria-selected'), 'true');
  assert.equal(await ctl('UniPanel1').isVisible(), true);

  await ctl('UniEdit1').fill('yeni şifre');
  await ctl('UniEdit2').fill('yeni şifre');
  await act(() => ctl('UniButton3').click());
  await ok('Şifreniz başarıyla değiştirilmiştir. Ayarların geçerli olabilmesi için KAYDET butonuna basmayı unutmayınız!');
  assert.match(await ctl('UniButton2').getAttribute('style'), /#FF0000/i);
  await shot('accounts');
  await act(() => ctl('UniButton2').click());
  await ok('Kayıt işlemi başarıyla gerçekleşmiştir.');
  const stored = JSON.parse(readFileSync(app.accounts, 'utf8'));
  assert.match(stored.Kullanicilar[0].sifre, /^\$argon2id\$/);
  assert.equal(stored.Kullanicilar[1].sifre, md5('ders'));

  // Closing a tab discards it.
  await act(() => page.getByRole('button', { name: 'Kapat: Denklik Arşivi' }).click());
  assert.deepEqual((await tabs().allInnerTexts()).map((t) => t.trim()), ['Ana Sayfa', 'Kullanıcı İşlemleri']);

  // The menu marks the entry of the open tab, whichever way the tab came forward.
  const marked = async () => (await page.locator('.tv-node.active').allInnerTexts()).map((t) => t.trim());
  assert.deepEqual(await marked(), ['Kullanıcı İşlemleri']);
  await act(() => tab('Ana Sayfa').click());
  assert.deepEqual(await marked(), []);
  await act(() => tab('Kullanıcı İşlemleri').click());
  assert.deepEqual(await marked(), ['Kullanıcı İşlemleri']);

  // "Çıkış": the session-ended page, whose link starts a new login page.
  await node('Çıkış').click();
  await page.waitForURL(/\/ended$/);
  assert.match(await page.locator('body').innerText(), /Web oturumu sonlandırıldı\./);
  await shot('ended');
  await page.getByRole('link', { name: 'Uygulamayı yeniden başlat' }).click();
  await ctl('txtKullanici').waitFor();
  await login('müdür', 'eski-şifre');
  await ok('Yanlış Kullanıcı Adı veya Şifre');
  await login('müdür', 'yeni şifre');
  await ctl('KurumAdi').waitFor();
});
