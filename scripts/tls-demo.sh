#!/usr/bin/env bash
# Tuvek Otomasyon behind nginx with TLS, as deploy/nginx/tuvek.conf sets it up, on this machine
# without touching the system's nginx: a self-signed certificate, nginx with a prefix and
# configuration of its own, and one or more program processes on one database. Serves until
# SIGINT or SIGTERM (or until its caller is gone), then stops everything it started.
#
#   scripts/tls-demo.sh [--ports P1[,P2...]] [--https-port P] [--http-port P] [--dir DIR] [--program PATH]
#
# --ports       one program process per port (default 8077); nginx sends each client address to
#               one of them
# --https-port  nginx's HTTPS port (default 8443); --http-port redirects to it (default 8080)
# --dir         work folder: certificate, nginx's configuration, logs and temporary files
#               (default: a new temporary folder, removed at the end)
# --program     the program to run, with the database and accounts the environment names
#               (TUVEK_DB_*, TUVEK_ACCOUNTS, ...); without it the program is built and run on the
#               demo centre's private database as ./run does
#
# nginx's access log (DIR/nginx/access.log) names the process that served each request.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
ports=8077 https=8443 http=8080 dir= program=
while (($#)); do
  case $1 in
  --ports) ports=$2 ;;
  --https-port) https=$2 ;;
  --http-port) http=$2 ;;
  --dir) dir=$2 ;;
  --program) program=$2 ;;
  -h | --help)
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
    ;;
  *)
    sed -n '7s/^# *//p' "$0" >&2
    exit 2
    ;;
  esac
  shift 2
done

if [[ -z $program ]]; then
  "$here/scripts/install-deps.sh"
  TUVEK_BUILD_TARGET=tuvek-otomasyon "$here/scripts/build.sh" "$here/build"
  export TUVEK_DB_SOCKET=${TUVEK_DB_SOCKET:-$here/.db/mysqld.sock}
  export TUVEK_DB_PORT=${TUVEK_DB_PORT:-3316}
  "$here/scripts/db.sh" start "$here/.db" "$TUVEK_DB_PORT" --demo
  program=$here/build/src/tuvek-otomasyon
  institution=$("$here/scripts/db.sh" sql "$here/.db" -N -B -r -e "SELECT OkulAdi FROM SabitBilgiler LIMIT 1" \
    "${TUVEK_DB_NAME:-tuvek}")
  "$program" --create-accounts "$institution"
fi

own_dir=0
if [[ -z $dir ]]; then
  dir=$(mktemp -d /tmp/tuvek-tls.XXXXXX)
  own_dir=1
fi
mkdir -p "$dir/tls" "$dir/nginx"
dir=$(cd "$dir" && pwd)
# nginx's workers (nobody, when started by root) pass through to their temporary folders.
chmod 755 "$dir" "$dir/nginx"
chmod 700 "$dir/tls"

pids=()
stop() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if ((own_dir)); then rm -rf "$dir"; fi
}
trap stop EXIT
trap 'exit 0' INT TERM HUP

openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$dir/tls/tuvek.key" -out "$dir/tls/tuvek.crt" 2>/dev/null

# The deployed file with this machine's paths and ports; each change is checked, so that a
# change of the deployed file that the demo no longer follows fails here, not quietly.
upstream=
IFS=, read -ra list <<<"$ports"
for p in "${list[@]}"; do upstream+="    server 127.0.0.1:$p max_fails=0;\n"; done
sed -E -e "s#/etc/ssl/tuvek/#$dir/tls/#" \
  -e "s#^( *)listen 80;#\1listen 127.0.0.1:$http;#" \
  -e "s#^( *)listen 443 ssl#\1listen 127.0.0.1:$https ssl#" \
  -e '/^ *listen \[::\]/d' \
  -e "s#https://\\\$host\\\$request_uri#https://\$host:$https\$request_uri#" \
  -e '/^ *server 127\.0\.0\.1:[0-9]+ max_fails=0;/d' \
  -e "s#^( *)ip_hash;#\1ip_hash;\n$upstream#" \
  "$here/deploy/nginx/tuvek.conf" >"$dir/nginx/tuvek.conf"
for expected in " $dir/tls/tuvek.crt;" "listen 127.0.0.1:$http;" "listen 127.0.0.1:$https ssl" \
  "https://\$host:$https\$request_uri" "server 127.0.0.1:${list[0]} max_fails=0;"; do
  grep -qF -- "$expected" "$dir/nginx/tuvek.conf" || { echo "tls-demo: the nginx file has no '$expected'" >&2; exit 1; }
done
if grep -qE 'listen (80|443)|/etc/ssl/' "$dir/nginx/tuvek.conf"; then
  echo "tls-demo: the nginx file kept a system port or path" >&2
  exit 1
fi

cat >"$dir/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log;
events { worker_connections 1024; }
http {
    log_format routed '\$remote_addr \$upstream_addr "\$request" \$status';
    access_log $dir/nginx/access.log routed;
    client_body_temp_path $dir/nginx/body;
    proxy_temp_path $dir/nginx/proxy;
    fastcgi_temp_path $dir/nginx/fastcgi;
    uwsgi_temp_path $dir/nginx/uwsgi;
    scgi_temp_path $dir/nginx/scgi;
    include $dir/nginx/tuvek.conf;
}
CONF

for p in "${list[@]}"; do
  TUVEK_PORT=$p TUVEK_LISTEN_ADDRESS=127.0.0.1 TUVEK_TRUSTED_PROXIES=127.0.0.1 "$program" &
  pids+=($!)
done
"$(command -v nginx || echo /usr/sbin/nginx)" -p "$dir/nginx" -e "$dir/nginx/error.log" -c "$dir/nginx/nginx.conf" &
pids+=($!)

ready() { curl -fsk -o /dev/null --max-time 2 "$1"; }
for _ in $(seq 1 300); do
  all=1
  for p in "${list[@]}"; do ready "http://127.0.0.1:$p/lib/app.js" || all=0; done
  ((all)) && ready "https://127.0.0.1:$https/lib/app.js" && break
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || { echo "tls-demo: a process did not start" >&2; cat "$dir/nginx/error.log" >&2; exit 1; }
  done
  sleep 0.1
done
ready "https://127.0.0.1:$https/lib/app.js" || { echo "tls-demo: nginx does not answer" >&2; exit 1; }
echo "Tuvek Otomasyon behind nginx: https://localhost:$https/ (program ports $ports; $dir)"
# Until a signal, until any of them ends, or until the caller is gone (a test that was killed).
while kill -0 "$PPID" 2>/dev/null; do
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || exit 1; done
  sleep 1 &
  wait $!
done
