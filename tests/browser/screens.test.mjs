// Screens as the centre's staff meet them on an office screen (1366×768): the report screens of
// the hub start with their defaults, the branch grid of "Alan-Dal-Ders" stays with the field its
// own box shows, and every control of a tab or dialog lies on the screen without scrolling the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('screens', {
  institution: 'Deneme Mesleki Eğitim Merkezi Müdürlüğü',
  users: { sekreter: 'ekran-sifre' },
  viewport: { width: 1366, height: 768 },
});
const { ctl, act } = app;
const tab = (name) => app.page.getByRole('tab', { name, exact: true });
const value = (name) => ctl(name).inputValue();
const selectedText = (name) => ctl(name).evaluate((s) => s.selectedOptions[0]?.textContent ?? '');

async function login() {
  const { page } = app;
  await page.goto(app.url);
  await ctl('txtKullanici').fill('sekreter');
  await ctl('txtSifre').fill('ekran-sifre');
  await act(() => page.getByRole('button', { name: 'GİRİŞ' }).click());
}

// Clicks the menu entries in turn (a group first, then its entry).
async function menu(...entries) {
  for (const entry of entries)
    await act(() => app.page.locator('.tv-node', { hasText: entry }).first().click());
}

// Today as the date pickers show it.
function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}`;
}

test('1: each report screen of the hub starts with its defaults', async () => {
  await login();
  const examPeriod = sql('SELECT Donem FROM Donemler WHERE Donem_id=(SELECT MAX(Donem_id) FROM Sinavlar)').trim();
  await menu('Raporlar');
  await tab('Öğrenci Raporları').waitFor();
  assert.equal(await tab('Öğrenci Raporları').getAttribute('aria-selected'), 'true');
  assert.ok((await app.page.locator('[data-name="FrmRapor_Ogrenci"] tbody tr').count()) > 0);

  await act(() => tab('Denklik Raporları').click());
  assert.equal(await value('BelgeTarihi'), today());
  assert.equal(await value('SiralamaTuru'), 'Denklik No');

  await act(() => tab('Sınav Raporları').click());
  assert.equal(await selectedText('Donem'), examPeriod);
  assert.equal(await value('UniDateTimePicker1'), today());
  assert.equal(await value('UniDateTimePicker2'), today());

  await act(() => tab('İşletme-Koord. Raporları').click());
  for (const tick of ['IsletmeTumu', 'OgretmenTumu', 'DevamsizlikDoldur', 'AylikFormDoldur'])
    assert.equal(await ctl(tick).isChecked(), false, tick);
  assert.equal(await ctl('IsletmeListesi').isEnabled(), true);
  assert.equal(await ctl('OgretmenListesi').isEnabled(), true);

  await act(() => tab('Çeşitli Raporlar').click());
  assert.equal(await value('SinifListesi'), '');

  // With its defaults a report is printed at once: the register needs only the document date.
  await act(() => tab('Denklik Raporları').click());
  await act(() => app.page.getByRole('button', { name: 'DENKLİK DEFTERİ' }).click());
  assert.equal(await app.page.locator('.tv-message').count(), 0, 'no "Lütfen tarih seçiniz."');
  await ctl('UniURLFrame1').waitFor();
  await act(() => app.page.locator('.tv-overlay .btn-close').first().click());
});

test('4: the DALLAR box, its grid and a new branch agree on one field', async () => {
  const { page } = app;
  const branches = page.locator('[data-name="GrdDal"] tbody tr');
  await menu('Bilgi Girişi', 'Sabit Bilgiler');
  await act(() => tab('Alan-Dal-Ders').click());
  await act(() => ctl('Alani').selectOption({ label: 'Kuyumculuk Teknolojisi' }));
  const shown = await branches.allInnerTexts();
  assert.ok(shown.some((t) => t.includes('Takı İmalatı')), shown.join('|'));
  // A field chosen for the courses leaves the branch grid as its box says.
  await act(() => ctl('Alani2').selectOption({ label: 'Bilişim Teknolojileri' }));
  assert.deepEqual(await branches.allInnerTexts(), shown);
  assert.equal(await selectedText('Alani'), 'Kuyumculuk Teknolojisi');
  assert.ok((await selectedText('Dali')) === '' && (await ctl('Dali').locator('option', { hasText: 'Web Programcılığı' }).count()) === 1);

  // A new branch goes under the field the box shows, and appears under it.
  const name = 'Telkari Ekran Denemesi';
  await act(() => ctl('DbNavDal').getByRole('button', { name: 'Kayıt Ekle' }).click());
  await page.locator('[data-name="GrdDal"] tbody input').last().fill(name);
  await act(() => ctl('DbNavDal').getByRole('button', { name: 'Kaydet' }).click());
  try {
    assert.equal(sql(`SELECT a.AlanAdi FROM Dallar d JOIN Alanlar a USING (Alan_id) WHERE d.DalAdi='${name}'`).trim(),
                 'Kuyumculuk Teknolojisi');
    assert.ok((await branches.allInnerTexts()).some((t) => t.includes(name)));
    // The courses' box of the same field offers it at once.
    await act(() => ctl('Alani2').selectOption({ label: 'Kuyumculuk Teknolojisi' }));
    assert.equal(await ctl('Dali').locator('option', { hasText: name }).count(), 1);
  } finally {
    sql(`DELETE FROM Dallar WHERE DalAdi='${name}'`);
  }
});

// What of the open tab or dialog lies off the screen: the page or a dialog that scrolls, and every
// visible control outside the viewport. Grids and list boxes may scroll inside themselves.
function offScreen() {
  return app.page.evaluate(() => {
    const inner = '.tv-grid-scroll, .tv-textgrid, .tv-checklist, select, .dropdown-menu, #tv-dialog-text';
    const [W, H] = [window.innerWidth, window.innerHeight];
    const out = [];
    const page = document.scrollingElement;
    if (page.scrollHeight > H + 1 || page.scrollWidth > W + 1) out.push(`the page: ${page.scrollWidth}×${page.scrollHeight}`);
    for (const d of document.querySelectorAll('.tv-dialog'))
      if (d.scrollHeight > d.clientHeight + 1 || d.scrollWidth > d.clientWidth + 1)
        out.push(`a dialog: ${d.scrollWidth}×${d.scrollHeight} in ${d.clientWidth}×${d.clientHeight}`);
    for (const el of document.querySelectorAll('[data-name]')) {
      if (!el.checkVisibility() || el.parentElement?.closest(inner)) continue;
      const r = el.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue;
      if (r.left < -0.5 || r.top < -0.5 || r.right > W + 0.5 || r.bottom > H + 0.5)
        out.push(`${el.dataset.name}: ${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)}`);
    }
    return out;
  });
}

// The screens checked and what of each lies off the screen; all are checked before the test fails.
const offScreenBy = {};
async function fits(picture) {
  await app.shot(picture);
  const off = await offScreen();
  if (off.length) offScreenBy[picture] = off;
}

test('11: every control of a tab or dialog is on the screen at 1366×768', async () => {
  const { page } = app;
  // Sabit Bilgiler: "Net Asgari Ücret" and both KAYDET buttons.
  await act(() => tab('Sabit Bilgiler').click());
  await fits('screens-sabit-bilgiler');

  await menu('Raporlar');
  await act(() => tab('İşletme-Koord. Raporları').click());
  await fits('screens-koord-raporlari');
  const order = await page.locator('[data-name="UniPanel2"] [data-name]').evaluateAll((all) => all.map((e) => e.dataset.name));
  for (const name of ['Öğrenci Raporları', 'Denklik Raporları', 'Sınav Raporları', 'Çeşitli Raporlar']) {
    await act(() => tab(name).click());
    await fits(`screens-raporlar-${name}`);
  }

  await menu('Öğrenci İşlemleri');
  await ctl('UniLabel1').waitFor();
  await fits('screens-ogrenci-listesi');

  await menu('Denklik İşlemleri');
  await act(() => page.getByRole('button', { name: 'Yeni Denklik Kaydı Ekle' }).click());
  await ctl('UniButton1').last().waitFor();
  await fits('screens-denklik-formu');
  assert.deepEqual(offScreenBy, {});
  // A tick that changes what a button prints stands before that button.
  assert.ok(order.indexOf('DevamsizlikDoldur') < order.indexOf('UniButton5'), order.join(' '));
  assert.ok(order.indexOf('AylikFormDoldur') < order.indexOf('UniButton4'), order.join(' '));
});
