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
