// The browser tests' database on the test command's private server (TUVEK_DB_SOCKET, or
// TUVEK_DB_PORT on 127.0.0.1), named by TUVEK_DB_NAME: `create` makes it afresh from db/schema.sql,
// db/reference.sql and the demo centre db/demo.sql, once for all browser test files (the CTest
// fixture's set-up); `drop` removes it (its clean-up).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { databaseName as name, sql } from './sql.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const what = process.argv[2];
if (what === 'create') {
  const files = ['schema.sql', 'reference.sql', 'demo.sql'].map((f) => fs.readFileSync(path.join(root, 'db', f), 'utf8'));
  sql(`DROP DATABASE IF EXISTS \`${name}\`; CREATE DATABASE \`${name}\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
USE \`${name}\`;\n${files.join('\n')}`, { database: null });
} else if (what === 'drop') {
  sql(`DROP DATABASE IF EXISTS \`${name}\`;`, { database: null });
} else {
  throw new Error('usage: database.mjs create|drop');
}
