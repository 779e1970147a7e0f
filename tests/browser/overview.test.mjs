// The home tab's view of the centre in the real browser, on the demo centre: every chart drawn as
// SVG beside the table of its numbers, the numbers those of the database, the exams of the next 14
// days, and each link of the work to do opening its list filtered to as many rows as it counts,
// with the filter named and cleared. At 1366×768 the page itself never scrolls; printed, the view
// is whole without the menu.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('overview', {
  institution: 'Deneme MEM',
  users: { mudur: 'genel-bakis' },
  viewport: { width: 1366, height: 768 },
});
const { ctl, act } = app;
const count = (query) => Number(sql(query).trim());
const home = () => act(() => app.page.getByRole('tab', { name: 'Ana Sayfa', exact: true }).click());

// The rows of a chart's table as label → number.
const tableOf = (name) => ctl(name).locator('tbody tr').evaluateAll((rows) =>
  Object.fromEntries(rows.map((r) => [r.querySelector('th').textContent, Number(r.querySelector('td').textContent)])));
const sqlCounts = (query) => Object.fromEntries(sql(query).trim().split('\n').map((l) => {
  const [label, n] = l.split('\t');
  return [label, Number(n)];
}));

test('charts with their tables, the exams and the work to do', async () => {
  const { page } = app;
  await app.start();
  const charts = ['AlanGrafigi', 'SinifGrafigi', 'SonucGrafigi'];
  for (const chart of charts) await ctl(chart).locator('.tv-chart-plot svg').waitFor();
  await app.shot('overview');
  for (const chart of charts) {
    // Drawn by the library as SVG, hidden from assistive technology; the table is read instead.
    assert.equal(await ctl(chart).locator('.tv-chart-plot').getAttribute('aria-hidden'), 'true');
    assert.equal(await ctl(chart).locator('table th[scope=row]').count() > 0, true, chart);
    assert.equal(await ctl(chart).locator('figcaption').isVisible(), true);
    // Each bar or slice carries its label and number as text in the drawing.
    const drawn = await ctl(chart).locator('.tv-chart-plot svg text').allTextContents();
    for (const [label, n] of Object.entries(await tableOf(chart)))
      assert.equal(drawn.some((t) => t.includes(String(n))) && drawn.some((t) => t.includes(label.slice(0, 8))), true,
                   `${chart}: ${label} ${n} in ${JSON.stringify(drawn)}`);
  }
  assert.deepEqual(await tableOf('AlanGrafigi'),
                   sqlCounts("SELECT IFNULL(b.AlanAdi, '(Alanı girilmemiş)'), COUNT(*) FROM MepOgrenci a " +
                             'LEFT JOIN Alanlar b USING (Alan_id) WHERE a.arsiv=0 GROUP BY b.AlanAdi'));
  assert.deepEqual(await tableOf('SinifGrafigi'),
                   sqlCounts("SELECT IFNULL(CONCAT(c.Sinif, '. sınıf'), '(Sınıfı girilmemiş)'), COUNT(*) FROM " +
                             'MepOgrenci a LEFT JOIN Siniflar c ON a.Sinifi=c.id WHERE a.arsiv=0 GROUP BY c.Sinif'));

  const exams = count("SELECT COUNT(*) FROM Sinavlar WHERE STR_TO_DATE(LEFT(SinavTarihi, 10), '%d.%m.%Y') " +
                      'BETWEEN CURDATE() AND CURDATE() + INTERVAL 13 DAY');
  if (exams) assert.equal(await ctl('Sinavlar').locator('tbody tr').count(), exams);
  else assert.equal(await ctl('SinavYok').innerText(), 'Önümüzdeki 14 günde sınav yok.');

  // Nothing of the page scrolls at 1366×768: the view scrolls inside itself.
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= window.innerHeight), true);

  // Printed: the view without the menu and the tab strip, every card whole, the drawings beside
  // their tables.
  await page.emulateMedia({ media: 'print' });
  assert.equal(await page.locator('nav.tv-menu').isVisible(), false);
  assert.equal(await page.locator('.tv-tabstrip').isVisible(), false);
  for (const chart of charts) {
    assert.equal(await ctl(chart).locator('.tv-chart-plot svg').isVisible(), true, chart);
    assert.equal(await ctl(chart).locator('table').isVisible(), true, chart);
  }
  assert.equal(await ctl('TFrmGenelBakis').evaluate((e) => e.scrollHeight <= e.clientHeight), true);
  await page.emulateMedia({ media: 'screen' });

  const period = sql('SELECT MAX(Donem_id) FROM DenklikOgrenci').trim();
  const links = [
    ['İşletmesi olmayan öğrenciler', 'Öğrenci', 'SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND Isletme_id NOT IN (SELECT Isletme_id FROM Isletmeler)'],
    ['Usta öğreticisi olmayan öğrenciler', 'Öğrenci', 'SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND Usta_id NOT IN (SELECT Usta_id FROM UstaOgreticiler)'],
    ['Koordinatör öğretmeni olmayan öğrenciler', 'Öğrenci', 'SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND KoordOgr_id NOT IN (SELECT Ogretmen_id FROM Ogretmenler)'],
    ['Sigortası 30 gün içinde bitecek öğrenciler', 'Öğrenci', "SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0 AND STR_TO_DATE(Sig_Bitis, '%d.%m.%Y') BETWEEN CURDATE() AND CURDATE() + INTERVAL 30 DAY"],
    ['Denklik numarası verilmemiş adaylar', 'Kayıt', `SELECT COUNT(*) FROM DenklikOgrenci WHERE arsiv=0 AND DenklikNo=0 AND Donem_id=${period}`],
  ];
  for (const [caption, counter, query] of links) {
    const link = page.getByRole('button', { name: new RegExp(`^${caption}: \\d+$`) });
    const shown = Number((await link.innerText()).split(': ')[1]);
    assert.equal(shown, count(query), caption);
    await act(() => link.click());
    assert.equal(await ctl('Suzgec').innerText(), `Süzgeç: ${caption}`);
    if (counter === 'Kayıt') await app.shot('overview-filtered');
    assert.equal(await ctl('UniLabel1').innerText(), `${counter} Sayısı: ${shown}`);
    assert.equal(await ctl('UniDBGrid1').locator('tbody tr[data-row]').count(), Math.min(shown, 100), caption);
    await act(() => ctl('SuzgeciKaldir').click());
    assert.equal(await ctl('Suzgec').isVisible(), false);
    const all = Number((await ctl('UniLabel1').innerText()).split(': ')[1]);
    assert.equal(all >= shown && all > 0, true, caption);
    await home();
    await ctl('AlanGrafigi').locator('.tv-chart-plot svg').waitFor();
  }
});
