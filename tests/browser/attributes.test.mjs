// The data attributes of docs/browser.md are the ones the server's renderer writes and the browser
// side names: no side uses one the table does not list, and each entry is used by the sides it names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const read = (dir, pattern) =>
  fs.readdirSync(path.join(root, dir)).filter((f) => pattern.test(f)).map((f) => fs.readFileSync(path.join(root, dir, f), 'utf8'));

const table = new Map(
  [...fs.readFileSync(path.join(root, 'docs/browser.md'), 'utf8').matchAll(/^\| `(data-[a-z-]+)` \| ([^|]+) \| ([^|]+) \|/gm)]
    .map(([, name, written, readBy]) => [name, { written: written.trim().split(', '), read: readBy.trim().split(', ') }]));

const kebab = (camel) => 'data-' + camel.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
const named = (texts, extra = () => []) =>
  new Set(texts.flatMap((t) => [...t.matchAll(/\bdata-[a-z]+(?:-[a-z]+)*/g)].map((m) => m[0]).concat(extra(t))));
// The renderer names attributes in its text; the browser side also as dataset properties.
const server = named(read('src/platform/web', /\.(cpp|hpp)$/));
const browser = named(read('web', /^app\.js$/).concat(read('web/app', /\.js$/)),
                      (t) => [...t.matchAll(/\bdataset\.([a-zA-Z]+)/g)].map((m) => kebab(m[1])));

test('the renderer writes only the attributes of the table, and all it says it writes', () => {
  const listed = [...table].filter(([, e]) => e.written.includes('server')).map(([n]) => n);
  assert.deepEqual([...server].filter((n) => !table.has(n)).sort(), [], 'written by the server, not in the table');
  assert.deepEqual(listed.filter((n) => !server.has(n)).sort(), [], 'in the table as the server\'s, never written');
});

test('the browser side names only the attributes of the table, and all it says it uses', () => {
  const listed = [...table].filter(([, e]) => e.written.includes('browser') || e.read.includes('browser')).map(([n]) => n);
  assert.deepEqual([...browser].filter((n) => !table.has(n)).sort(), [], 'named by the browser side, not in the table');
  assert.deepEqual(listed.filter((n) => !browser.has(n)).sort(), [], 'in the table as the browser\'s, never named');
});
