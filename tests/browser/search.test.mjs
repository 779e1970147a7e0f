// The header's search box in the real browser: Ctrl+K and "/" put the focus in it, typing lists
// what the name finds grouped by kind, the arrows and Enter open the record's own form in its edit
// mode, a click on an archived student opens the archive on its row, and an answer that comes late
// never replaces the list of what was typed after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';

const app = useProgram('search', {
  institution: 'Deneme MEM',
  users: { memur: 'arama-sifre' },
  viewport: { width: 1366, height: 768 },
});
const { ctl, act, settle } = app;
const box = () => app.page.getByRole('combobox', { name: 'Kişi veya işletme ara' });
const options = () => app.page.getByRole('option');
const focusedIsBox = () => box().evaluate((el) => el === document.activeElement);
const closeForm = () => act(() => app.page.locator('.tv-overlay:not(.tv-message) [data-escape]').last().click());
// The names the list shows, in order.
const optionNames = () => app.page.locator('[role=option]').evaluateAll(
  (all) => all.map((o) => o.firstChild.textContent.trim()));
// Waits until the list shows `names`, in order.
const listShows = (names) =>
  app.page.waitForFunction((n) => JSON.stringify([...document.querySelectorAll('[role=option]')]
    .map((o) => o.firstChild.textContent.trim())) === JSON.stringify(n), names);
// The list shows `names` in order among others (records other tests add to the shared database):
// where each stands.
const listHolds = async (names) => {
  const all = await optionNames();
  const at = names.map((n) => all.indexOf(n));
  assert.ok(at.every((i, k) => i >= 0 && (k === 0 || i > at[k - 1])), JSON.stringify(all));
  return at;
};

test('Ctrl+K, typing, the arrows and Enter open the teacher in "Düzenle" mode', async () => {
  const { page } = app;
  await app.start();
  await ctl('KurumAdi').waitFor();
  await page.keyboard.press('Control+k');
  assert.equal(await focusedIsBox(), true);
  await page.keyboard.type('ÖZTÜRK');
  // The box sends what was typed 150 ms after the last key: the list then answers the whole name.
  await page.waitForTimeout(400);
  await settle();
  const [, teacher] = await listHolds(['Derya ÖZTÜRK', 'Yiğit ÖZTÜRK', 'Hakan ÖZTÜRK']);
  assert.deepEqual(await page.locator('.tv-search-group').allInnerTexts(),
                   ['Öğrenciler', 'Öğretmenler', 'Usta Öğreticiler']);
  assert.equal(await box().getAttribute('aria-expanded'), 'true');
  await app.shot('search-list');

  for (let i = 0; i <= teacher; ++i) await page.keyboard.press('ArrowDown');
  assert.equal(await box().getAttribute('aria-activedescendant'), await options().nth(teacher).getAttribute('id'));
  assert.equal(await options().nth(teacher).getAttribute('aria-selected'), 'true');
  assert.equal(await options().nth(0).getAttribute('aria-selected'), 'false');
  await act(() => page.keyboard.press('Enter'));
  await page.getByRole('dialog', { name: 'Öğretmen Düzenle' }).waitFor();
  assert.equal(await focusedIsBox(), false);
  assert.equal(await ctl('OgrAdiSoyadi').inputValue(), 'Yiğit ÖZTÜRK');
  assert.equal(await ctl('OgrTcNo').inputValue(), '64644115506');
  // Behind the form the shortcut does nothing.
  await page.keyboard.press('Control+k');
  assert.equal(await focusedIsBox(), false);
  await closeForm();
  assert.equal(await box().inputValue(), '');
});

test('"/" outside a text field searches; a click opens an archived student on its archive row', async () => {
  const { page } = app;
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('/');
  assert.equal(await focusedIsBox(), true);
  assert.equal(await box().inputValue(), '');
  await page.keyboard.type('yasemin');
  await listShows(['Yasemin KOÇ']);
  await settle();
  assert.equal(await page.locator('.tv-search-group').innerText(), 'Arşivdeki Öğrenciler');
  await act(() => options().first().click());
  assert.equal(await page.getByRole('tab', { name: 'Öğrenci Arşivi' }).getAttribute('aria-selected'), 'true');
  const current = ctl('UniDBGrid1').locator('tr[aria-selected=true]');
  assert.match(await current.innerText(), /Yasemin KOÇ/);

  // In the archive's name filter "/" is typed, not a shortcut.
  const filter = ctl('AraAdiSoyadi');
  await filter.click();
  await page.keyboard.press('/');
  assert.equal(await filter.inputValue(), '/');
  assert.equal(await focusedIsBox(), false);
  await act(() => filter.fill(''));
});

test('a late answer never replaces the list of a newer text; nothing found is said', async () => {
  const { page } = app;
  await page.keyboard.press('Control+k');
  // The first search's answer is held back while the user types on.
  let held = 0;
  await page.route('**/event', async (route) => {
    if (held++ === 0) await new Promise((r) => setTimeout(r, 800));
    await route.continue();
  });
  try {
    await page.keyboard.type('ka');
    await page.waitForFunction(() => document.body.dataset.pending === '1');
    await page.keyboard.type('an');
    await settle();
    await listShows(['Kaan ÖNAL', 'Kaan KURT', 'Kaan ERDOĞAN']);
  } finally {
    await page.unroute('**/event');
  }
  assert.equal(await box().inputValue(), 'kaan');
  assert.deepEqual(await page.locator('.tv-search-detail').allInnerTexts(),
                   ['81921173530', '2025-EYLÜL', '44218004238']);

  await page.keyboard.type('xyz');
  await page.getByRole('status').filter({ hasText: 'Sonuç bulunamadı.' }).waitFor();
  assert.equal(await options().count(), 0);
  assert.equal(await box().getAttribute('aria-expanded'), 'false');
  // Escape empties the box.
  await act(() => page.keyboard.press('Escape'));
  assert.equal(await box().inputValue(), '');
});
