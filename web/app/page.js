// The page the other modules work on: #app (the views the server renders), <body> (the server's
// settings and the counters tests wait on) and the status notice.
export const app = () => document.getElementById('app');
export const body = document.body;
const status = document.getElementById('tv-status');

// True when `el` is an element that matches `selector` (events also come from the document).
export const is = (el, selector) => !!(el && el.matches && el.matches(selector));

export function showStatus(text) {
  status.textContent = text;
  status.hidden = !text;
}
