// Shared set-up of the browser tests: Chromium through playwright-core, headless, with a fresh
// profile; screenshots under TUVEK_TEST_OUTPUT.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

// The npm modules live in web/, the folder the tests run from.
const require = createRequire(path.join(process.cwd(), 'package.json'));
const { chromium } = require('playwright-core');

export async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tuvek-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

export async function screenshot(page, name) {
  const dir = process.env.TUVEK_TEST_OUTPUT || path.join(os.tmpdir(), 'tuvek-test-output');
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, name + '.png'), fullPage: true });
}
