// Events to the server, one after another: each goes with the values of the open view, and its
// answer is morphed into #app by htmx. The body carries data-version (the render of the server
// this page holds, sent with each event so that the server answers only what changed since),
// data-pending (events not yet answered) and data-applied (answers applied so far, failed ones
// included), which tests wait on.
import { body, showStatus } from './page.js';
import { beginAnswer, collectValues, endAnswer } from './values.js';

let queue = Promise.resolve();
let loadingTimer = null;
let pending = 0;
let applied = 0;

function setPending(n) {
  pending = n;
  body.dataset.pending = String(n);
}

export function send(control, event, arg, extra, source) {
  setPending(pending + 1);
  queue = queue.then(() => attempt(control, event, arg, extra, source, 0)).catch(() => {}).finally(() => {
    body.dataset.applied = String(++applied);
    setPending(pending - 1);
  });
  return queue;
}

// Counts one more answer as awaited until the returned function is called (long work's result).
export function hold() {
  setPending(pending + 1);
  let held = true;
  return () => {
    if (held) setPending(pending - 1);
    held = false;
  };
}

// The event a control names (data-ctl, data-event, data-arg), or `event` in its stead.
export function fireFrom(el, event) {
  return send(el.dataset.ctl, event || el.dataset.event, el.dataset.arg);
}

// htmx reports a failed fetch as an event, not as a rejection.
let unreachable = false;
let answer = null;  // what the answer in hand says: {ok, version}
document.addEventListener('htmx:error', (e) => {
  if (e.detail && e.detail.error instanceof TypeError) unreachable = true;
});
// Only a good answer is applied: a refused or failed one (no session, a server error) never
// replaces the page, which stays as it is beside the message.
// A refusal in the server's words (text/plain) is shown as it stands.
document.addEventListener('htmx:after:request', (e) => {
  const {response, text} = e.detail.ctx;
  answer = {ok: response.status === 200, version: response.headers.get('X-Tv-Version')};
  if (!answer.ok) {
    e.preventDefault();
    if ((response.headers.get('Content-Type') || '').startsWith('text/plain')) answer.message = text;
  }
});

async function attempt(control, event, arg, extra, source, tries) {
  beginAnswer();
  const values = Object.assign(collectValues(), {_c: control || '', _e: event || '', _a: arg || '',
                                                 _v: body.dataset.version || ''}, extra || {});
  // Larger than the server takes: not sent, and the page keeps what was typed.
  if (!(extra && extra._file) &&
      new TextEncoder().encode(new URLSearchParams(values).toString()).length > Number(body.dataset.maxEvent)) {
    endAnswer();
    return showStatus(body.dataset.tooLarge);
  }
  clearTimeout(loadingTimer);
  loadingTimer = setTimeout(() => showStatus(body.dataset.loading), 300);
  unreachable = false;
  answer = null;
  try {
    await htmx.ajax('POST', '/event', {target: '#app', swap: 'none', values, source: source || body});
  } catch (e) {
    unreachable = true;
  } finally {
    clearTimeout(loadingTimer);
    endAnswer();
  }
  if (answer && !answer.ok) return showStatus(answer.message || body.dataset.connectionError);
  if (!unreachable) {
    if (answer && answer.version) body.dataset.version = answer.version;
    return showStatus('');
  }
  // The request never arrived, or its answer did not: the notice stays while it is sent again,
  // and the page, no longer known to match the server's, is asked for whole.
  delete body.dataset.version;
  showStatus(body.dataset.connectionError + ' ' + body.dataset.retrying);
  await new Promise((r) => setTimeout(r, Math.min(1000 * (tries + 1), 10000)));
  return attempt(control, event, arg, extra, source, tries + 1);
}

// A file chosen in an upload box goes as a multipart post, unless it is larger than the server takes.
export async function upload(input) {
  const file = input.files[0];
  if (!file) return;
  if (file.size > Number(input.dataset.max)) {
    input.value = '';
    return showStatus(input.dataset.tooLarge);
  }
  input.setAttribute('hx-encoding', 'multipart/form-data');
  await send(input.dataset.upload, 'upload', '', {_file: file}, input);
  input.value = '';
}
