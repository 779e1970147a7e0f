// The toolkit in a real browser, against the test screens served by tests/browser/test_browser_toolkit
// (TUVEK_URL), which starts this script; the screens are test-only, so the program cannot serve them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, pageHelpers, screenshot } from './browser.mjs';

const url = process.env.TUVEK_URL;
let browser, page;
const { ctl } = pageHelpers(() => page);

before(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.htmx !== undefined);
});
after(async () => browser && browser.close());

test('a click changes a label', async () => {
  assert.equal(await page.title(), 'Tuvek Otomasyon');
  await ctl('Degistir').click();
  await page.waitForFunction(() => document.querySelector('[data-name="Sonuc"]').textContent === 'Tıklandı');
  await screenshot(page, 'toolkit-click');
});

test('confirmation: Yes runs, Escape answers No', async () => {
  await ctl('Sor').click();
  const dialog = page.getByRole('alertdialog');
  await dialog.getByText('Emin misiniz?').waitFor();
  await screenshot(page, 'toolkit-confirm');
  await page.getByRole('button', { name: 'Evet' }).click();
  await page.getByText('Evet dendi').waitFor();
  await ctl('Sor').click();
  await dialog.waitFor();
  await page.keyboard.press('Escape');
  await page.getByText('Hayır dendi').waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);
});

test('prompt hands over the typed text', async () => {
  await ctl('Iste').click();
  const input = page.locator('#tv-prompt');
  await input.waitFor();
  assert.equal(await input.inputValue(), '01.02.2024');
  await input.fill('20.05.2024');
  await page.getByRole('button', { name: 'Evet' }).click();
  await page.getByText('Girilen: 20.05.2024').waitFor();
});

test('modal form: Enter clicks the default button and the form closes', async () => {
  await ctl('FormAc').click();
  const form = page.getByRole('dialog', { name: 'Deneme Formu' });
  await form.waitFor();
  await form.getByLabel('Ad').fill('Zeynep');
  await screenshot(page, 'toolkit-form');
  await form.getByLabel('Ad').press('Enter');
  await page.getByText('Formdan: Zeynep').waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);
});

test('grid: pages, header sort and ticks', async () => {
  const grid = page.getByRole('grid');
  assert.equal(await grid.locator('tbody tr').count(), 100);
  await page.getByText('Sayfa 1 / 3').waitFor();
  await page.locator('.tv-pager button').last().click();
  await page.getByText('Sayfa 2 / 3').waitFor();
  await page.locator('.tv-pager button').first().click();
  await page.getByText('Sayfa 1 / 3').waitFor();
  await grid.getByRole('button', { name: 'SAYI' }).click();
  await page.waitForFunction(() => document.querySelector('[role=grid] tbody tr td:nth-child(3)').textContent === '0');
  await grid.locator('tbody tr').nth(0).locator('input[type=checkbox]').check();
  await grid.locator('tbody tr').nth(2).locator('input[type=checkbox]').check();
  await ctl('Secilenler').click();
  await page.getByText('Seçili: 2').waitFor();
  await grid.locator('tbody tr').nth(1).locator('td').nth(1).dblclick();
  await page.getByText(/^Çift tık: /).waitFor();
  await screenshot(page, 'toolkit-grid');
});

test('upload reports the stored file and its original name', async () => {
  await page.locator('input[data-upload]').setInputFiles({ name: 'not.txt', mimeType: 'text/plain', buffer: Buffer.from('merhaba') });
  await page.getByText('Yüklendi: not.txt (7)').waitFor();
});

test('download of a generated file', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), ctl('Indir').click()]);
  assert.equal(download.suggestedFilename(), 'Liste.txt');
});

test('tabs: select and close with the keyboard and the mouse', async () => {
  const second = page.getByRole('tab', { name: /İkinci/ });
  await second.click();
  await page.getByText('İkinci sekme').waitFor();
  assert.equal(await second.getAttribute('aria-selected'), 'true');
  await screenshot(page, 'toolkit-tabs');
  await page.getByRole('button', { name: 'Kapat: İkinci' }).click();
  await page.waitForFunction(() => document.querySelectorAll('[role=tab]').length === 1);
});

test('digits-only filter and key-up events', async () => {
  const no = page.getByLabel('Okul No');
  await no.pressSequentially('12ab3');
  assert.equal(await no.inputValue(), '123');
  await page.getByPlaceholder('Ara...').pressSequentially('Ali');
  await page.getByText('Aranan: Ali').waitFor();
});

test('an error in a handler shows a message and the page goes on', async () => {
  await ctl('Hata').click();
  await page.getByRole('alertdialog').getByText('Beklenmeyen <hata> & durum').waitFor();
  await page.getByRole('button', { name: 'Tamam' }).click();
  await ctl('Degistir').click();
  await page.getByText('Tıklandı').waitFor();
});

test('inputs changed while an answer is on its way keep their values and reach the server', async () => {
  const { settle } = pageHelpers(() => page);
  const echoed = () => ctl('Degerler').innerText();
  // Each event's answer comes 400 ms late; every answer carries each input's element back.
  await page.route('**/event', async (route) => {
    await new Promise((r) => setTimeout(r, 400));
    await route.continue();
  });
  try {
    await page.getByLabel('Renk').selectOption('Mavi');
    await page.getByLabel('Beden').selectOption('L');
    await page.getByLabel('Şehir').selectOption({ label: 'İzmir' });
    await page.getByLabel('Onaylı').check();
    await page.getByLabel('Not').fill('kısa not');
    await page.getByLabel('Tarih').fill('05/06/2024');
    await page.getByLabel('Tarih').press('Enter');
    await settle();
    assert.equal(await page.getByLabel('Renk').inputValue(), 'Mavi');
    assert.equal(await page.getByLabel('Beden').inputValue(), 'L');
    assert.equal(await page.getByLabel('Şehir').inputValue(), '3');
    assert.equal(await page.getByLabel('Onaylı').isChecked(), true);
    assert.equal(await page.getByLabel('Not').inputValue(), 'kısa not');
    assert.equal(await page.getByLabel('Tarih').inputValue(), '05/06/2024');
    // Each value went to the server with a later event.
    await ctl('Goster').click();
    await settle();
    assert.equal(await echoed(), 'Renk=Mavi|Beden=L|Şehir=3|Not=kısa not|Onay=1|Tarih=05.06.2024');
  } finally {
    await page.unroute('**/event');
  }
  // Values the server sets reach inputs the user left alone.
  await ctl('Temizle').click();
  await settle();
  assert.equal(await echoed(), 'Renk=|Beden=|Şehir=|Not=|Onay=0|Tarih=');
  for (const label of ['Renk', 'Beden', 'Şehir', 'Not', 'Tarih']) assert.equal(await page.getByLabel(label).inputValue(), '', label);
  assert.equal(await page.getByLabel('Onaylı').isChecked(), false);
});
