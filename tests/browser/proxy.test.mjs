// The program behind nginx as deploy/nginx/tuvek.conf sets it up, started by scripts/tls-demo.sh:
// a login in Chromium over HTTPS with a Secure session cookie, plain HTTP sent to HTTPS, and two
// processes on one database and one program folder, each client address kept on its own process.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { freePort, openBrowser, pageHelpers, programHome, screenshot, writeAccounts } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tuvek-proxy-test-'));
const accounts = path.join(work, 'accounts.json');
writeAccounts(accounts, 'Kurum', { admin: 'gizli' });
const teardown = [];
after(async () => {
  for (const step of teardown.reverse()) await step();
  fs.rmSync(work, { recursive: true, force: true });
});

// The demo with one program process per port, all on one program folder; stop() ends the script,
// which stops nginx and the processes.
async function startDemo(processes) {
  const ports = [];
  for (let i = 0; i < processes + 2; ++i) ports.push(await freePort());
  const [httpsPort, httpPort, ...programPorts] = ports;
  const home = programHome();
  const dir = fs.mkdtempSync(path.join(work, 'demo-'));
  const child = spawn(path.join(root, 'scripts/tls-demo.sh'),
    ['--program', process.env.TUVEK_PROGRAM, '--dir', dir, '--ports', programPorts.join(','),
     '--https-port', String(httpsPort), '--http-port', String(httpPort)],
    { env: { ...process.env, TUVEK_HOME: home, TUVEK_ACCOUNTS: accounts, TUVEK_ANNOUNCEMENTS_URL: '' },
      stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const late = setTimeout(() => child.kill('SIGKILL'), 20000);
      await exited;
      clearTimeout(late);
    }
    fs.rmSync(home, { recursive: true, force: true });
  };
  teardown.push(stop);
  await new Promise((resolve, reject) => {
    const seen = (d) => {
      output += d;
      if (output.includes(`https://localhost:${httpsPort}/`)) resolve();
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', seen);
    exited.then(() => reject(new Error('tls-demo.sh ended: ' + output)));
  });
  // The access log's lines of a client address ("address process request status"), once there are
  // at least `count`: nginx writes a line just after the answer has gone.
  const linesOf = async (address, count = 1) => {
    for (let i = 0; ; ++i) {
      const lines = fs.readFileSync(path.join(dir, 'nginx/access.log'), 'utf8').split('\n')
        .filter((l) => l.startsWith(address + ' '));
      if (lines.length >= count || i === 50) return lines;
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  return { httpsPort, httpPort, programPorts, linesOf, stop };
}

test('a login through nginx over HTTPS in Chromium, with the session cookie Secure', async () => {
  const demo = await startDemo(1);
  const browser = await openBrowser({ ignoreHTTPSErrors: true });
  teardown.push(browser.close);
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  page.setDefaultTimeout(15000);
  const { ctl, login } = pageHelpers(() => page);
  // Plain HTTP is sent to HTTPS, path and all.
  await page.goto(`http://127.0.0.1:${demo.httpPort}/?from=http`);
  assert.equal(page.url(), `https://127.0.0.1:${demo.httpsPort}/?from=http`);
  await login('admin', 'gizli');
  await ctl('UniTreeMenu1').waitFor();
  assert.equal(await ctl('KurumAdi').innerText(), 'Kurum');
  // The cookie of the login (a new session id) as much as the first.
  const sid = (await browser.context.cookies()).find((c) => c.name === 'sid');
  assert.ok(sid.secure && sid.httpOnly, JSON.stringify(sid));
  await screenshot(page, 'proxy-tls-login');
  await demo.stop();
});

// A browser without a browser: requests from one client address, with the session's cookie, posting
// events as the page does.
class Client {
  constructor(port, address) {
    Object.assign(this, { port, address, cookie: '' });
  }

  request(method, target, body) {
    return new Promise((resolve, reject) => {
      const headers = this.cookie ? { Cookie: this.cookie } : {};
      if (body !== undefined) {
        Object.assign(headers, { 'HX-Request': 'true', 'Content-Type': 'application/x-www-form-urlencoded',
                                 'Content-Length': Buffer.byteLength(body) });
      }
      const req = https.request({ host: '127.0.0.1', port: this.port, localAddress: this.address, method,
                                  path: target, headers, rejectUnauthorized: false, agent: false }, (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (d) => (text += d));
        res.on('end', () => {
          const set = (res.headers['set-cookie'] ?? []).find((c) => c.startsWith('sid='));
          if (set) this.cookie = set.split(';')[0];
          resolve({ status: res.statusCode, headers: res.headers, body: text });
        });
      });
      req.on('error', reject);
      req.end(body);
    });
  }

  async open() {
    const res = await this.request('GET', '/');
    assert.equal(res.status, 200);
    this.html = res.body;
  }

  // An event on what the last answer shows: the element named `name` (its data-ctl and data-arg)
  // with input values by name. The answer becomes what the client holds.
  async fire(name, event, values = {}) {
    // The element itself, or the first child that takes its clicks (a tree node's text).
    const tag = new RegExp(`data-name="${name}"(?:[^>]*>\\s*<span)?[^>]*?data-ctl="([^"]+)"(?:[^>]*?data-arg="([^"]+)")?`);
    const [, ctl, arg = ''] = this.html.match(tag) ?? assert.fail(`${name} is not on the page`);
    const form = new URLSearchParams({ _c: ctl, _e: event, _a: arg });
    for (const [input, value] of Object.entries(values)) {
      const [, field] = this.html.match(new RegExp(`name="([^"]+)" data-name="${input}"`));
      form.append(field, value);
    }
    const res = await this.request('POST', '/event', form.toString());
    assert.equal(res.status, 200);
    assert.equal(res.headers['hx-redirect'], undefined, 'the session is known where the event went');
    this.html = res.body;
  }
}

test('two processes behind nginx: each address stays on its own process, and both work', async () => {
  const demo = await startDemo(2);
  // Addresses in different /24s of the loopback net (ip_hash keys on three octets), until two of
  // them are sent to different processes.
  const served = new Map(); // address: the process that served it
  const firstOf = new Map(); // process: the first address it served
  for (let n = 1; n <= 32 && firstOf.size < 2; ++n) {
    const address = `127.0.${n}.1`;
    await new Client(demo.httpsPort, address).request('GET', '/lib/app.js');
    const upstream = (await demo.linesOf(address))[0].split(' ')[1];
    served.set(address, upstream);
    if (!firstOf.has(upstream)) firstOf.set(upstream, address);
  }
  assert.equal(firstOf.size, 2, 'two addresses on two processes: ' + JSON.stringify([...served]));
  const [a, b] = [...firstOf.values()].map((address) => new Client(demo.httpsPort, address));

  // Both sessions side by side: opened, logged in, a screen opened, turn by turn.
  for (const client of [a, b]) await client.open();
  for (const client of [a, b]) await client.fire('UniButton1', 'click', { txtKullanici: 'admin', txtSifre: 'gizli' });
  for (const client of [a, b]) assert.match(client.html, /data-name="UniTreeMenu1"/);
  for (const client of [a, b]) await client.fire('MenuOgrenci', 'click');
  for (const client of [a, b]) assert.match(client.html, /data-name="TFrmOgrenci_islemleri"/);

  // Every request of an address went to the process that served its first.
  for (const { address } of [a, b]) {
    const lines = await demo.linesOf(address, 4);  // the file, the page, the login, the screen
    assert.deepEqual([...new Set(lines.map((l) => l.split(' ')[1]))], [served.get(address)], lines.join('\n'));
  }
  assert.deepEqual(new Set(demo.programPorts.map((p) => `127.0.0.1:${p}`)),
                   new Set([served.get(a.address), served.get(b.address)]));
  await demo.stop();
});
