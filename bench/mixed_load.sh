#!/usr/bin/env bash
# Mixed load on the large centre: starts PROCESSES program processes on the benchmark database
# (nginx before them when there are several), runs bench_mixed_load against them and stops them.
#
#   bench/mixed_load.sh [SECONDS=600] [USERS=200] [PROCESSES=1]
#
# With several processes nginx stands before them with deploy/nginx/tuvek.conf.
# The database (TUVEK_LOAD_DB, default /tmp/tuvek-load-db, port TUVEK_LOAD_DB_PORT, default 3454)
# must hold the large centre (bench/README.md); it is started when it is not running. The run
# folder is TUVEK_LOAD_DIR (default /tmp/tuvek-load-run): the program folder, the accounts store,
# the logs and saves.tsv, the log of every save. Ports from TUVEK_LOAD_PORT (default 18100): nginx
# there, the processes on the next ones. The binaries come from build-bench (Release).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
users=${2:-200}
procs=${3:-1}
db=${TUVEK_LOAD_DB:-/tmp/tuvek-load-db}
dbport=${TUVEK_LOAD_DB_PORT:-3454}
run=${TUVEK_LOAD_DIR:-/tmp/tuvek-load-run}
base=${TUVEK_LOAD_PORT:-18100}
build=${TUVEK_BENCH_BUILD:-$here/build-bench}

"$here/scripts/db.sh" start "$db" "$dbport" >/dev/null
export TUVEK_DB_SOCKET=$db/mysqld.sock TUVEK_DB_PORT=$dbport
rm -rf "$run"
mkdir -p "$run/home"
cp -r "$build/src/files" "$build/src/reports" "$run/home/"
# One program folder and one accounts store for every process, as on a real machine.
export TUVEK_HOME=$run/home TUVEK_ACCOUNTS=$run/accounts.json
"$build/src/tuvek-otomasyon" --create-accounts "Yük Testi MEM" >/dev/null

pids=()
stop() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [[ -f $run/nginx.pid ]]; then kill "$(cat "$run/nginx.pid")" 2>/dev/null || true; fi
}
trap stop EXIT

servers=
for ((k = 1; k <= procs; k++)); do
  port=$((base + k))
  # Behind nginx the program trusts it to name the client; alone it sees the client itself.
  trusted=
  ((procs > 1)) && trusted=127.0.0.1
  TUVEK_PORT=$port TUVEK_LISTEN_ADDRESS=127.0.0.1 TUVEK_TRUSTED_PROXIES=$trusted "$build/src/tuvek-otomasyon" >"$run/program-$k.log" 2>&1 &
  pids+=($!)
  servers+=${servers:+,}$!:$port
done

# Each process answering before nginx is started: nginx takes a refused connection as a failed server.
for ((k = 1; k <= procs; k++)); do
  for ((i = 0; i < 150; i++)); do
    curl -s -o /dev/null "http://127.0.0.1:$((base + k))/assets/giris.svg" && break
    sleep 0.2
  done
done

target=$((base + 1))
if ((procs > 1)); then
  # The deployed file with plain HTTP on the benchmark's port (no certificate, no redirect on port
  # 80) and the processes here as its upstream; every other setting as it stands.
  target=$base
  upstreams=
  for ((k = 1; k <= procs; k++)); do upstreams+="server 127.0.0.1:$((base + k)) max_fails=0; "; done
  sed -e '/^# Plain HTTP only/,/^}/d' -e '/listen \[::\]:443/d' -e '/ssl_/d' -e '/Strict-Transport-Security/d' \
    -e "s/listen 443 ssl http2;/listen 127.0.0.1:$base;/" -e '/server 127.0.0.1:8078 max_fails=0;/d' \
    -e "s/server 127.0.0.1:8077 max_fails=0;/$upstreams/" "$here/deploy/nginx/tuvek.conf" >"$run/tuvek.conf"
  mkdir -p "$run/nginx"
  cat >"$run/nginx.conf" <<EOF
worker_processes auto;
pid $run/nginx.pid;
error_log $run/nginx-error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $run/nginx/body;
  proxy_temp_path $run/nginx/proxy;
  fastcgi_temp_path $run/nginx/fastcgi;
  uwsgi_temp_path $run/nginx/uwsgi;
  scgi_temp_path $run/nginx/scgi;
  include $run/tuvek.conf;
}
EOF
  nginx -p "$run/nginx" -c "$run/nginx.conf" -e "$run/nginx-error.log"
fi

status=0
"$build/bench/bench_mixed_load" "$seconds" "$users" "$target" "$servers" "$TUVEK_ACCOUNTS" "$TUVEK_HOME" \
  "$run/saves.tsv" || status=$?
exit $status
