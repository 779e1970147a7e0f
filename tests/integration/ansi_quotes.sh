#!/usr/bin/env bash
# Runs test programs against a private server of their own whose global sql_mode holds
# ANSI_QUOTES, as a server set up for other programs may: the program's connections must set the
# mode their statements rely on when they connect.
#   ansi_quotes.sh TEST_PROGRAM...
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/tuvek-ansidb.XXXXXX)
port=$((${TUVEK_DB_PORT:-3317} + 1000))
cleanup() { "$here/scripts/db.sh" stop "$dir" >/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
"$here/scripts/db.sh" start "$dir" "$port" >/dev/null
"$here/scripts/db.sh" sql "$dir" -e \
  "SET GLOBAL sql_mode='ANSI_QUOTES,STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"
[[ $("$here/scripts/db.sh" sql "$dir" -N -e 'SELECT @@GLOBAL.sql_mode') == *ANSI_QUOTES* ]]
export TUVEK_DB_SOCKET=$dir/mysqld.sock TUVEK_DB_PORT=$port
for program in "$@"; do "$program" --gtest_brief=1; done
