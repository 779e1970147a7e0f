// Roles in the real browser: each role logs in and finds in the menu only what it may open; a viewer
// opens a student's form and sees its values with the save disabled and saying why; a clerk's list
// buttons work; the administrator sets a role on the accounts screen.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { md5, useProgram } from './browser.mjs';

const users = { yonetici: 'y-şifre', personel: 'p-şifre', izleyici: 'g-şifre' };
const roles = { yonetici: 'Yönetici', personel: 'Personel', izleyici: 'Görüntüleyici' };
const app = useProgram('roles', {
  institution: 'Rol Deneme Merkezi',
  users,
  viewport: { width: 1366, height: 768 },
});
const { ctl, act } = app;
const Refused = 'Bu işlem için yetkiniz yok.';
const node = (caption) => app.page.locator('.tv-node').filter({ hasText: new RegExp(`^\\s*${caption}\\s*$`) });
const shot = (name) => app.shot(`roles-${name}`);

before(() => {
  const Kullanicilar = Object.entries(users).map(([kadi, p]) => ({ kadi, sifre: md5(p), rol: roles[kadi] }));
  writeFileSync(app.accounts, JSON.stringify({ kradi: 'Rol Deneme Merkezi', Kullanicilar }));
});

// The captions of the menu with its groups unfolded.
async function menu() {
  for (const group of ['Bilgi Girişi', 'Arşiv']) {
    const item = app.page.locator('li[role="treeitem"]', { has: node(group) }).first();
    if ((await item.getAttribute('aria-expanded')) === 'false') await act(() => node(group).click());
  }
  return (await app.page.locator('.tv-node').allInnerTexts()).map((t) => t.trim());
}

test('each role sees its menu; a viewer sees a form without saving it', async () => {
  // What only an administrator opens; the others see the rest of the administrator's menu.
  const administration = ['Toplu İşlemler', 'Kullanıcı İşlemleri', 'İşlem Geçmişi'];
  await app.start('yonetici');
  const everything = await menu();
  for (const caption of ['Öğrenci İşlemleri', 'Denklik İşlemleri', 'Sınav İşlemleri', 'Sabit Bilgiler', 'Öğretmenler',
                         'İşletmeler', 'Usta Öğreticiler', 'Toplu İşlemler', 'Raporlar', 'Öğrenci Arşivi',
                         'Denklik Arşivi', 'Kullanıcı İşlemleri', 'Çıkış'])
    assert.ok(everything.includes(caption), caption);
  const others = everything.filter((c) => !administration.includes(c));
  // The accounts screen shows each account's role and sets the chosen one's.
  await act(() => node('Kullanıcı İşlemleri').click());
  const row = (name) => app.page.locator('[data-name="UniStringGrid1"] tr', { hasText: name });
  assert.match(await row('izleyici').innerText(), /Görüntüleyici/);
  await act(() => row('personel').click());
  assert.equal(await ctl('Rol').inputValue(), 'Personel');
  await shot('accounts');

  await app.start('personel');
  assert.deepEqual(await menu(), others);
  await act(() => node('Öğrenci İşlemleri').click());
  assert.equal(await ctl('UniButton1').getAttribute('aria-disabled'), null, 'a clerk adds students');

  await app.start('izleyici');
  assert.deepEqual(await menu(), others);
  await act(() => node('Öğrenci İşlemleri').click());
  for (const name of ['UniButton1', 'UniButton2']) {
    assert.equal(await ctl(name).getAttribute('aria-disabled'), 'true', name);
    assert.equal(await ctl(name).getAttribute('title'), Refused, name);
  }
  assert.equal(await ctl('UniButton3').getAttribute('aria-disabled'), null, 'the list goes to Excel');
  const first = app.page.locator('[data-name="UniDBGrid1"] tbody tr').first();
  const delete_ = first.locator('button.tv-action').nth(1);
  assert.equal(await delete_.getAttribute('title'), 'Sil: ' + Refused);

  // A double click opens the record; its values are there, its save is not to be pressed.
  await act(() => first.dblclick());
  await ctl('OgrenciKaydet').waitFor();
  assert.notEqual(await ctl('Adi').inputValue(), '');
  assert.equal(await ctl('OgrenciKaydet').getAttribute('aria-disabled'), 'true');
  assert.equal(await ctl('OgrenciKaydet').getAttribute('title'), Refused);
  await ctl('OgrenciKaydet').hover();
  await shot('viewer-form');
  const applied = await app.page.evaluate(() => document.body.dataset.applied);
  await ctl('OgrenciKaydet').click({ force: true });
  await app.page.waitForTimeout(300);
  assert.equal(await app.page.evaluate(() => document.body.dataset.pending), '0', 'nothing was sent');
  assert.equal(await app.page.evaluate(() => document.body.dataset.applied), applied);
  assert.equal(await app.page.locator('.tv-message').count(), 0);
  await act(() => app.page.locator('.tv-form .btn-close').click());
  await ctl('OgrenciKaydet').waitFor({ state: 'detached' });

  // The store was only read.
  const stored = JSON.parse(readFileSync(app.accounts, 'utf8'));
  assert.deepEqual(stored.Kullanicilar.map((a) => a.rol), ['Yönetici', 'Personel', 'Görüntüleyici']);
});
