// The trail in the real browser: "İşlem Geçmişi" filtered by user and by a person's name, paged,
// an entry's details with the changed fields by their labels; and the student form's "Geçmiş",
// disabled for a new student, listing an edited student's entries. The entries are put in the
// tests' database directly, chained as the program chains them.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { useProgram } from './browser.mjs';
import { journal, sql } from './sql.mjs';

const app = useProgram('audit', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'gecmis-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act } = app;
const user = `denetim${process.pid}`;
const name = `GEÇMİŞ DENEME ${process.pid}`;
let student;

before(() => {
  sql(`INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Alan_id, Dal_id, Egt_id)
       VALUES ('', '${name}', '05.04.2008', 1, 1, 4)`);
  student = sql('SELECT MAX(id) FROM MepOgrenci').trim();
  // 150 logins of the user, then an update of the student's name and address.
  journal([
    ...Array.from({ length: 150 }, (_, n) => ({ ago: 200 - n, user, address: '10.1.1.1', action: 'Giriş',
                                                summary: `Oturum ${n + 1}` })),
    { ago: 0, user, address: '10.1.1.1', action: 'Güncelleme', table: 'MepOgrenci', record: student,
      summary: 'Öğrenci güncellendi.', before: `{"id":"${student}","AdiSoyadi":"ESKİ AD","Adres":"Eski Sk."}`,
      after: `{"id":"${student}","AdiSoyadi":"${name}","Adres":"Yeni Sk."}` },
  ]);
});

const node = (caption) => app.page.locator('.tv-node', { hasText: caption }).first();
const grid = () => app.page.locator('.tv-frame-view:visible [data-name="UniDBGrid1"]').first();
const overlay = () => app.page.locator('.tv-overlay:not(.tv-message)').last();

test('the trail screen: filter, pages and an entry\'s details', async () => {
  const { page } = app;
  await app.start();
  await act(() => node('İşlem Geçmişi').click());
  await ctl('Kullanici').selectOption(user);
  await act(() => ctl('Suz').click());
  assert.equal(await ctl('Sayi').innerText(), '151 işlem');
  assert.equal(await grid().locator('tbody tr').count(), 100);
  assert.match(await grid().locator('tbody tr').first().innerText(), /Güncelleme/);
  await act(() => grid().locator('.tv-pager button').last().click());
  assert.equal(await grid().locator('tbody tr').count(), 51);
  assert.match(await grid().locator('tbody tr').last().innerText(), /Oturum 1\b/);

  // The name finds the student's entry alone.
  await ctl('Kisi').fill(name.toLocaleLowerCase('tr'));
  await act(() => ctl('Suz').click());
  assert.equal(await ctl('Sayi').innerText(), '1 işlem');
  await act(() => grid().getByRole('button', { name: 'Ayrıntılar' }).first().click());
  const changes = overlay().locator('[data-name="Degisiklikler"] tbody tr');
  assert.deepEqual(await changes.allInnerTexts(), [`Adı Soyadı\tESKİ AD\t${name}`, 'Adres\tEski Sk.\tYeni Sk.']);
  await act(() => overlay().locator('[data-escape]').click());
  assert.equal(await page.locator('.tv-overlay:not(.tv-message)').count(), 0);
});

test('"Geçmiş" of the student form', async () => {
  const { page } = app;
  await app.start();
  await act(() => node('Öğrenci İşlemleri').click());
  await act(() => page.getByRole('button', { name: 'Yeni Öğrenci Ekle' }).click());
  assert.equal(await overlay().getByRole('button', { name: 'Geçmiş' }).isDisabled(), true);
  await act(() => overlay().locator('[data-escape]').last().click());

  await ctl('AraAdiSoyadi').fill(name.slice(0, -1));
  await act(() => ctl('AraAdiSoyadi').press(name.slice(-1)));
  await act(() => grid().getByRole('button', { name: 'Düzenle' }).first().click());
  await act(() => overlay().getByRole('button', { name: 'Geçmiş' }).click());
  assert.match(await overlay().locator('.tv-dialog-head').innerText(), new RegExp(`Kayıt Geçmişi: Öğrenci ${student}`));
  const rows = overlay().locator('[data-name="UniDBGrid1"] tbody tr');
  assert.equal(await rows.count(), 1);
  await act(() => rows.first().dblclick());
  assert.match(await overlay().locator('[data-name="Degisiklikler"]').innerText(), /ESKİ AD/);
});

test('the entries put in for these tests keep the chain whole', () => {
  assert.match(execFileSync(process.env.TUVEK_PROGRAM, ['--verify-audit'], { encoding: 'utf8' }), /sağlam/);
});
