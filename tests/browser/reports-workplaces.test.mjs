// The workplace and coordinator reports tab in the real browser: a teacher chosen in the list box,
// "Aylık Devamsızlık Çizelgesi" with "Devamsızlık Formu Doldur" ticked. The chart is for the month
// of the program's day, so the expected calendar is computed for the month the chart names: its
// Saturday and Sunday columns and the days past its end grey (216), the other days white, read at
// the cells' centres. Demo centre: Zeynep YILMAZ coordinates three students at the hairdresser's,
// Egemen TUNCER flagged as continuously absent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { fillAt, greyPage, pdfPages, pdfText, viewerPdf } from './pdf.mjs';

const app = useProgram('reports-workplaces', {
  institution: 'Deneme MEM',
  users: { mudur: 'rapor-sifre' },
  viewport: { width: 1500, height: 950 },
});
const { act } = app;
const inFrame = (name) => app.page.locator(`[data-name="FrmRapor_Koord"] [data-name="${name}"]`).first();
const months = ['OCAK', 'ŞUBAT', 'MART', 'NİSAN', 'MAYIS', 'HAZİRAN', 'TEMMUZ', 'AĞUSTOS', 'EYLÜL', 'EKİM', 'KASIM',
                'ARALIK'];

// Day n (1 to 31) of the month of `day` is grey: a Saturday, a Sunday or past the month's end.
function greyDays(day) {
  const [year, month] = [day.getFullYear(), day.getMonth()];
  const length = new Date(year, month + 1, 0).getDate();
  const grey = new Set();
  for (let n = 1; n <= 31; ++n) {
    const weekday = new Date(year, month, n).getDay();
    if (n > length || weekday === 0 || weekday === 6) grey.add(n);
  }
  return grey;
}

test('the attendance chart of a chosen teacher shows the calendar of the month', async () => {
  const { page } = app;
  await app.start('mudur');
  await page.locator('.tv-node', { hasText: 'Raporlar' }).click();
  await page.getByRole('tab', { name: 'Öğrenci Raporları' }).waitFor();
  await act(() => page.getByRole('tab', { name: 'İşletme-Koord. Raporları', exact: true }).click());
  await inFrame('OgretmenListesi').selectOption({ label: 'Zeynep YILMAZ' });
  await inFrame('DevamsizlikDoldur').check();

  const before = new Date();
  const pdf = await viewerPdf(app, 'Aylık Devamsızlık Çizelgesi', 'reports-aylik-devamsizlik');
  const after = new Date();
  let pageNo = 0;
  for (let p = 1; p <= pdfPages(pdf) && !pageNo; ++p) if (/Saçta Stil Kuaför Salonu/.test(pdfText(pdf, p))) pageNo = p;
  assert.ok(pageNo, 'a chart for the hairdresser');
  const text = pdfText(pdf, pageNo);
  assert.match(text, /Koord\. Öğr\.: Zeynep YILMAZ/);
  // The month the chart names: the month of the program's day, around the time of the press.
  const day = [before, after].find((d) => text.includes(months[d.getMonth()]));
  assert.ok(day, `the chart names the month of ${before.toISOString()}`);
  const grey = greyDays(day);

  // With the tick, two letters a weekday: X in the rows of Derya and Pınar, D in Egemen's.
  const weekdays = 31 - grey.size;
  // Each letter standing alone, less the one of the legend.
  const letters = (l) => (text.match(new RegExp(`(?<=^|\\s)${l}(?=\\s|$)`, 'gm')) || []).length - 1;
  assert.equal(letters('X'), 4 * weekdays);
  assert.equal(letters('D'), 2 * weekdays);
  const names = ['Derya ÖZTÜRK', 'Egemen TUNCER', 'Pınar ÜNAL'].map((n) => text.indexOf(n));
  assert.ok(names[0] >= 0 && names[0] < names[1] && names[1] < names[2], 'three rows in name order');

  // Captions and both cells of the three rows, read at their centres (mm from the page's corner).
  const dpi = 150;
  const picture = greyPage(pdf, pageNo, dpi);
  const heights = [10 + 36 + 9, ...[0, 1, 2].flatMap((row) => [10 + 54 + row * 10 + 2.5, 10 + 54 + row * 10 + 7.5])];
  const wrong = [];
  for (let n = 1; n <= 31; ++n) {
    const x = 10 + 51 + (n - 1) * 3.6 + 1.8;
    const want = grey.has(n) ? 216 : 255;
    for (const y of heights) {
      const got = fillAt(picture, dpi, x, y);
      if (Math.abs(got - want) > 3) wrong.push(`day ${n} at ${y} mm: ${got}, not ${want}`);
    }
  }
  assert.deepEqual(wrong, []);
});
