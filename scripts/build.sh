#!/usr/bin/env bash
# Installs the npm modules and builds the program, the tests and the benchmarks.
#   scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
# TUVEK_BUILD_TARGET limits the build to one target (the run command builds only the program).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
(cd "$here/web" && { [[ -d node_modules && node_modules/.package-lock.json -nt package-lock.json ]] ||
  npm ci --no-audit --no-fund --loglevel=error; })
cmake -S "$here" -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" ${TUVEK_BUILD_TARGET:+--target "$TUVEK_BUILD_TARGET"}
