// The panel of the session's long work (#tv-work, which the server renders while a long report or
// import runs): its numbers follow the server's through a long poll of /progress (one request a few
// times a second at most, not one a step), and once the work has ended the event that shows its
// result is sent. "Vazgeç" is the panel's own button, an event like any other. While the panel is
// followed the page counts one answer more as awaited (data-pending): the work's result.
import { hold, send } from './transport.js';

let following = false;
const panel = () => document.getElementById('tv-work');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function show(state) {
  const el = panel();
  if (!el) return;
  // Until the whole is known the bar is indeterminate: no value, a moving stripe.
  const bar = el.querySelector('[role=progressbar]');
  const known = state.total > 0;
  for (const [name, value] of [['aria-valuemin', 0], ['aria-valuemax', state.total],
                               ['aria-valuenow', Math.min(state.done, state.total)]])
    if (known) bar.setAttribute(name, String(value));
    else bar.removeAttribute(name);
  bar.setAttribute('aria-valuetext', state.count);
  bar.firstElementChild.classList.toggle('progress-bar-striped', !known);
  bar.firstElementChild.classList.toggle('progress-bar-animated', !known);
  bar.firstElementChild.style.width = (known ? Math.min(100, Math.floor((state.done * 100) / state.total)) : 100) + '%';
  el.querySelector('.tv-work-count').textContent = state.count;
  el.querySelector('.tv-work-left').textContent = state.left;
}

// Asks the server for the work's state once it has moved on from `seen` steps.
async function poll(seen) {
  const response = await fetch('/progress?seen=' + encodeURIComponent(seen),
                               {method: 'POST', headers: {'HX-Request': 'true'}, cache: 'no-store'});
  if (!response.ok) return null;  // the session is gone: the next event says so
  return response.json();
}

async function follow() {
  if (following || !panel()) return;
  following = true;
  const release = hold();
  try {
    let seen = '';
    while (panel()) {
      let state;
      try {
        state = await poll(seen);
      } catch {
        await pause(1000);  // the server is out of reach a moment: ask again
        continue;
      }
      if (!state) return;
      // Ended: its result is shown by an event. Gone (stopped meanwhile): nothing more to follow.
      if (!state.running || state.ended) {
        if (panel()) await send('_work', 'click', 'end');
        return;
      }
      seen = String(state.done);
      show(state);
    }
  } finally {
    following = false;
    release();
  }
}

document.addEventListener('htmx:after:swap', follow);
follow();
