// Browser side of the toolkit: sends each event with the values of the open view and morphs the
// answer into #app; date pickers, the digits-only key filter, cell tooltips, keyboard use,
// downloads, the loading notice and the connection-retry notice.
(() => {
  'use strict';
  const app = () => document.getElementById('app');
  const body = document.body;
  const status = document.getElementById('tv-status');
  let queue = Promise.resolve();
  let loadingTimer = null;

  function showStatus(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // Every input of the open view, as the server names it. The value attribute is brought up to
  // date so that the morph sees a change when the server sets a value back.
  function collectValues() {
    const values = {};
    for (const el of app().querySelectorAll('[data-v]')) {
      if (!el.name) continue;
      if (el.type === 'checkbox') {
        values[el.name] = el.checked ? '1' : '0';
        el.toggleAttribute('checked', el.checked);
      } else {
        values[el.name] = el.value;
        if (el.tagName === 'INPUT') el.setAttribute('value', el.value);
        if (el.tagName === 'SELECT')
          for (const o of el.options) o.toggleAttribute('selected', o.selected);
      }
    }
    return values;
  }

  function send(control, event, arg, extra, source) {
    queue = queue.then(() => attempt(control, event, arg, extra, source, 0)).catch(() => {});
    return queue;
  }

  // htmx reports a failed fetch as an event, not as a rejection.
  let unreachable = false;
  document.addEventListener('htmx:error', (e) => {
    if (e.detail && e.detail.error instanceof TypeError) unreachable = true;
  });

  async function attempt(control, event, arg, extra, source, tries) {
    const values = Object.assign(collectValues(), {_c: control || '', _e: event || '', _a: arg || ''}, extra || {});
    clearTimeout(loadingTimer);
    loadingTimer = setTimeout(() => showStatus(body.dataset.loading), 300);
    unreachable = false;
    try {
      await htmx.ajax('POST', '/event', {target: '#app', swap: 'innerMorph', values, source: source || body});
    } catch (e) {
      unreachable = true;
    } finally {
      clearTimeout(loadingTimer);
    }
    if (!unreachable) return showStatus('');
    // The request never arrived: the notice stays while it is sent again.
    showStatus(body.dataset.connectionError + ' ' + body.dataset.retrying);
    await new Promise((r) => setTimeout(r, Math.min(1000 * (tries + 1), 10000)));
    return attempt(control, event, arg, extra, source, tries + 1);
  }

  function fireFrom(el, event) {
    send(el.dataset.ctl, event || el.dataset.event, el.dataset.arg);
  }

  document.addEventListener('click', (e) => {
    // Inputs inside clickable rows (ticks) and upload labels keep their own behaviour.
    if (e.target.closest('input, select, textarea, label.tv-upload')) return;
    const el = e.target.closest('[data-ctl][data-event]');
    if (!el || el.disabled || el.matches('input')) return;
    e.preventDefault();
    e.stopPropagation();
    fireFrom(el);
  });

  document.addEventListener('dblclick', (e) => {
    const row = e.target.closest('tr[data-dblclick]');
    if (row && !e.target.closest('button,input')) fireFrom(row, 'dblclick');
  });

  document.addEventListener('change', (e) => {
    const el = e.target;
    if (el.matches('[data-tick]')) return send(el.dataset.ctl, 'tick', el.dataset.arg + ':' + (el.checked ? '1' : '0'));
    if (el.matches('[data-upload]')) return upload(el);
    if (el.matches('[data-v][data-change]')) send(el.name, 'change', '');
  });

  document.addEventListener('keyup', (e) => {
    const el = e.target;
    if (el.matches('[data-keyup]') && !['Enter', 'Tab', 'Escape', 'Shift'].includes(e.key)) send(el.name, 'keyup', '');
  });

  // Digits-only key filter: editing and moving keys pass, every other character is suppressed.
  const passKeys = ['Backspace', 'Tab', 'Enter', 'End', 'Home', 'ArrowLeft', 'ArrowRight', 'Insert', 'Delete'];
  document.addEventListener('keydown', (e) => {
    const el = e.target;
    if (el.matches && el.matches('[data-digits]') && !e.ctrlKey && !e.metaKey && !e.altKey) {
      if (!passKeys.includes(e.key) && !/^[0-9]$/.test(e.key)) e.preventDefault();
      return;
    }
    if (e.key === 'Escape') {
      const closers = app().querySelectorAll('[data-escape]');
      if (closers.length) {
        e.preventDefault();
        fireFrom(closers[closers.length - 1]);
      }
      return;
    }
    if (e.key === 'Enter' && el.matches && el.matches('input[data-v]')) {
      const view = el.closest('[data-default]');
      const button = view && view.querySelector('[data-name="' + CSS.escape(view.dataset.default) + '"]');
      if (button) {
        e.preventDefault();
        fireFrom(button);
      }
      return;
    }
    // Tabs, tree items and labels acting as buttons answer Enter and Space like buttons.
    if ((e.key === 'Enter' || e.key === ' ') && el.matches && el.matches('[role=tab],.tv-node,label.tv-upload')) {
      e.preventDefault();
      if (el.matches('label.tv-upload')) el.querySelector('input[type=file]').click();
      else fireFrom(el);
    }
  });

  async function upload(input) {
    const file = input.files[0];
    if (!file) return;
    input.setAttribute('hx-encoding', 'multipart/form-data');
    await send(input.dataset.upload, 'upload', '', {_file: file}, input);
    input.value = '';
  }

  // The full text of a cell as a tooltip only where the column is too narrow for it.
  document.addEventListener('mouseover', (e) => {
    const cell = e.target.closest && e.target.closest('td[data-tip]');
    if (!cell) return;
    const range = document.createRange();
    range.selectNodeContents(cell);
    if (cell.clientWidth < range.getBoundingClientRect().width + 5) cell.title = cell.textContent;
    else cell.removeAttribute('title');
  });

  function afterSwap() {
    const root = app();
    // Checked and selected states follow the server's rendering.
    for (const el of root.querySelectorAll('input[type=checkbox]')) el.checked = el.hasAttribute('checked');
    for (const sel of root.querySelectorAll('select')) {
      const chosen = sel.querySelector('option[selected]') || sel.options[0];
      if (chosen && sel !== document.activeElement) sel.value = chosen.value;
    }
    for (const el of root.querySelectorAll('input[data-date]')) {
      if (el._flatpickr || !window.flatpickr) continue;
      flatpickr(el, {dateFormat: 'd/m/Y', allowInput: true, disableMobile: true,
                     onChange: () => el.matches('[data-change]') && send(el.name, 'change', '')});
    }
    const dl = document.getElementById('tv-download');
    if (dl && !dl.dataset.done) {
      dl.dataset.done = '1';
      const a = document.createElement('a');
      a.href = dl.dataset.url;
      a.download = '';
      document.body.appendChild(a);
      a.click();
      a.remove();
    }
    // A dialog's own control first, else what the view asked for (a form's first field).
    const focus = root.querySelector('.tv-overlay:last-of-type [autofocus]') || root.querySelector('[autofocus]');
    if (focus && !focus.contains(document.activeElement)) focus.focus();
    root.querySelectorAll('[data-loadmask]').forEach((g) => g.setAttribute('data-loadmask-text', body.dataset.loading));
  }
  document.addEventListener('htmx:after:swap', afterSwap);

  // The page was loaded: tells the server the session is in use (not a shadow session).
  afterSwap();
  send('', '', '');
})();
