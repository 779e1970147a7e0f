// Charts: a figure[data-chart] holds the table of its numbers (a row a category: its label in the
// row's header cell, its number in the data cell) and an empty plot, which Apache ECharts fills
// with SVG drawn from that table. The table stays for assistive technology and print; the plot is
// hidden from assistive technology. The library is loaded the first time a page shows a chart, and
// a plot is drawn again only when its numbers changed or an answer emptied it.
import { app } from './page.js';

let library = null;
const charts = new Map();  // plot → {chart, numbers}
const format = new Intl.NumberFormat(document.documentElement.lang || undefined);
const colours = ['#0b5cd5', '#007a7a', '#e97412', '#6f42c1', '#a02020', '#5c636a', '#198754', '#b58105'];

function numbers(figure) {
  return [...figure.querySelectorAll('tbody tr')]
    .filter((r) => r.querySelector('th') && r.querySelector('td'))
    .map((r) => ({name: r.querySelector('th').textContent, value: Number(r.querySelector('td').textContent)}));
}

function option(kind, data) {
  const label = (p) => format.format(p.value);
  if (kind === 'pie')
    return {animation: false, color: colours, tooltip: {show: false},
            series: [{type: 'pie', radius: ['30%', '58%'], data, labelLine: {length: 6, length2: 6},
                      label: {formatter: (p) => p.name + '\n' + label(p), overflow: 'none', color: '#212529'}}]};
  return {animation: false, color: colours,
          grid: {left: 4, right: 48, top: 4, bottom: 4, containLabel: true},
          xAxis: {type: 'value', show: false},
          yAxis: {type: 'category', inverse: true, data: data.map((d) => d.name),
                  axisLabel: {width: 180, overflow: 'truncate', color: '#212529'}},
          series: [{type: 'bar', data: data.map((d) => d.value), barMaxWidth: 18,
                    label: {show: true, position: 'right', formatter: label, color: '#212529'}}]};
}

export async function drawCharts() {
  for (const [plot, drawn] of charts)
    if (!plot.isConnected) {
      drawn.chart.dispose();
      charts.delete(plot);
    }
  const figures = [...app().querySelectorAll('figure[data-chart]')];
  if (!figures.length) return;
  library ??= import('/lib/echarts/echarts.esm.min.mjs');
  const echarts = await library;
  for (const figure of figures) {
    const plot = figure.querySelector('.tv-chart-plot');
    const data = numbers(figure);
    const key = figure.dataset.chart + JSON.stringify(data);
    const drawn = charts.get(plot);
    if (drawn && drawn.numbers === key && plot.querySelector('svg')) continue;
    if (drawn) drawn.chart.dispose();
    charts.delete(plot);
    if (!data.length || plot.hidden) continue;
    const chart = echarts.init(plot, null, {renderer: 'svg'});
    chart.setOption(option(figure.dataset.chart, data));
    charts.set(plot, {chart, numbers: key});
  }
}

// A plot follows its box's width; printing draws it at the paper's.
const resize = () => charts.forEach(({chart}) => chart.resize());
window.addEventListener('resize', resize);
window.addEventListener('beforeprint', resize);
window.addEventListener('afterprint', resize);
