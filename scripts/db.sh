#!/usr/bin/env bash
# Private MariaDB instance: its own data folder, socket and port; never the system-wide server.
#
#   scripts/db.sh start DIR PORT [--demo]   start (creating it when new); harmless when running
#   scripts/db.sh stop DIR                  stop cleanly
#   scripts/db.sh sql DIR [ARGS...]         the mariadb client on that instance
#
# The root password is the database-password setting (TUVEK_DB_PASSWORD). A new instance gets the
# database named by TUVEK_DB_NAME (default tuvek) from db/schema.sql and db/reference.sql, and with
# --demo also db/demo.sql; a database made before the move to utf8mb4 is converted by db/utf8mb4.sql.
# A crashed instance (stale pid file) is recovered on the next start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:?usage: db.sh start|stop|sql DIR [PORT]}
dir=${2:?data folder}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export MYSQL_PWD=${TUVEK_DB_PASSWORD:-8613}
dbname=${TUVEK_DB_NAME:-tuvek}
sock=$dir/mysqld.sock
pidfile=$dir/mysqld.pid

running() {
  [[ -f $pidfile ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}
client() {
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$sock" -uroot "$@"
}

case $cmd in
start)
  port=${3:?port}
  demo=${4:-}
  if running && client -e 'SELECT 1' >/dev/null 2>&1; then
    echo "Database already running at $sock"
    exit 0
  fi
  if [[ -f $pidfile ]] && ! running; then
    echo "Recovering a database that did not stop cleanly"
    rm -f "$pidfile" "$sock" "$sock.lock"
  fi
  new=0
  if [[ ! -d $dir/data/mysql ]]; then
    new=1
    rm -rf "$dir/data"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db \
      --lower-case-table-names=1 >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log"; exit 1; }
  fi
  cat >"$dir/my.cnf" <<CNF
[mariadbd]
datadir=$dir/data
socket=$sock
port=$port
bind-address=127.0.0.1
pid-file=$pidfile
log-error=$dir/mysqld.log
user=$(id -un)
lower_case_table_names=1
sql_mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
max_connections=600
skip-log-bin
skip-name-resolve
innodb_buffer_pool_size=256M
innodb_flush_log_at_trx_commit=2
CNF
  setsid mariadbd --defaults-file="$dir/my.cnf" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    if [[ -S $sock ]] && { client -e 'SELECT 1' >/dev/null 2>&1 || MYSQL_PWD= client -e 'SELECT 1' >/dev/null 2>&1; }; then
      break
    fi
    sleep 0.5
  done
  if [[ $new == 1 ]]; then
    MYSQL_PWD= client -e "ALTER USER 'root'@'localhost' IDENTIFIED BY '$(printf '%s' "$MYSQL_PWD" | sed "s/'/''/g")'; FLUSH PRIVILEGES;"
  fi
  client -e 'SELECT 1' >/dev/null 2>&1 || { echo "Database did not start:"; tail -20 "$dir/mysqld.log"; exit 1; }
  if [[ -z $(client -N -e "SHOW DATABASES LIKE '$dbname'") ]]; then
    echo "Creating database $dbname"
    client -e "CREATE DATABASE \`$dbname\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
    cat "$here/db/schema.sql" "$here/db/reference.sql" | client "$dbname"
    if [[ $demo == --demo ]]; then client "$dbname" <"$here/db/demo.sql"; fi
  elif [[ $(client -N -e "SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA
                          WHERE SCHEMA_NAME='$dbname'") != utf8mb4 ]]; then
    echo "Converting database $dbname to utf8mb4"
    client "$dbname" <"$here/db/utf8mb4.sql"
  fi
  echo "Database running at $sock (port $port)"
  ;;
stop)
  if running; then
    pid=$(cat "$pidfile")
    kill "$pid"
    for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  fi
  ;;
sql)
  shift 2
  client "$@"
  ;;
*)
  echo "unknown command $cmd" >&2
  exit 2
  ;;
esac
