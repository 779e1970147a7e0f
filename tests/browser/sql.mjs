// Statements on the browser tests' database (TUVEK_DB_NAME) on the test command's private server
// (TUVEK_DB_SOCKET, or TUVEK_DB_PORT on 127.0.0.1): for set-ups that the screens cannot make, such
// as a row another user deleted meanwhile. `database` null: no database chosen.
import { execFileSync } from 'node:child_process';

export const databaseName = process.env.TUVEK_DB_NAME;
if (!databaseName || !/^\w+$/.test(databaseName)) throw new Error('TUVEK_DB_NAME names the browser tests\' database');

// Runs `input` and returns what it prints (tab-separated rows without a heading).
export function sql(input, { database = databaseName } = {}) {
  const server = process.env.TUVEK_DB_SOCKET
    ? [`--socket=${process.env.TUVEK_DB_SOCKET}`]
    : ['--protocol=tcp', '--host=127.0.0.1', `--port=${process.env.TUVEK_DB_PORT || 3306}`];
  return execFileSync('mariadb', ['--no-defaults', '--default-character-set=utf8mb4', ...server, '-uroot', '--batch', '--skip-column-names',
                                  ...(database ? [database] : [])], {
    input,
    env: { ...process.env, MYSQL_PWD: process.env.TUVEK_DB_PASSWORD ?? '8613' },
    stdio: ['pipe', 'pipe', 'inherit'],
    encoding: 'utf8',
  });
}

// Entries of the audit trail put in as the program's writer chains them (platform/data/Journal.hpp),
// for screens that show a trail no browser could make quickly: each entry `ago` seconds before now
// (older entries are purged), by `user` from `address`, `action` on `table`'s `record` with its
// `summary` and the JSON texts `before` and `after` (null for none).
export function journal(entries) {
  const text = (v) => (v === null || v === undefined ? 'NULL' : `'${String(v).replace(/[\\']/g, (c) => `\\${c}`)}'`);
  const part = (v) => `IF(${v} IS NULL, '-', CONCAT(LENGTH(${v}), ':', ${v}))`;
  let script = 'START TRANSACTION;\n';
  for (const e of entries) {
    script += `SELECT son_id + 1, son_hash INTO @i, @h FROM IslemGecmisiSonu WHERE id = 1 FOR UPDATE;
SET @z = LEFT(DATE_FORMAT(NOW(3) - INTERVAL ${Number(e.ago ?? 0)} SECOND, '%Y-%m-%d %H:%i:%s.%f'), 23),
    @u = ${text(e.user ?? '')}, @a = ${text(e.address ?? '')}, @c = ${text(e.action)}, @t = ${text(e.table ?? '')},
    @k = ${text(e.record)}, @s = ${text(e.summary)}, @o = ${text(e.before)}, @n = ${text(e.after)};
SET @x = SHA2(CONCAT(${['@h', '@i', '@z', '@u', '@a', '@c', '@t', '@k', '@s', '@o', '@n'].map(part).join(', ')}), 256);
INSERT INTO IslemGecmisi (id, zaman, kullanici, adres, islem, tablo, kayit_id, ozet, once, sonra, onceki_hash, hash)
  VALUES (@i, @z, @u, @a, @c, @t, @k, @s, @o, @n, @h, @x);
UPDATE IslemGecmisiSonu SET son_id = @i, son_hash = @x WHERE id = 1;
`;
  }
  return sql(script + 'COMMIT;\n');
}
