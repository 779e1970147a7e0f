#!/usr/bin/env bash
# Fuzzes the parsers of outside input with libFuzzer (fuzz/): each target for SECONDS (default 600)
# from its committed corpus, then merges into that corpus, minimised, the inputs that reached new
# code (at most TUVEK_FUZZ_MERGE_MAX a target and run, default 20). Builds with clang in build-fuzz/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: the folders of fuzz/corpus (default: all)
# A crash, leak, time-out or sanitizer report leaves its input in build-fuzz/runs/TARGET/crashes/
# and makes the script fail; once the parser is mended, the input joins fuzz/corpus/TARGET/, where
# the test command runs it with every other corpus file (ctest label fuzz).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
merge_max=${TUVEK_FUZZ_MERGE_MAX:-20}
build=$here/build-fuzz

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DTUVEK_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  fuzzer=$build/fuzz/fuzz_$t corpus=$here/fuzz/corpus/$t run=$build/runs/$t
  rm -rf "$run"
  mkdir -p "$run/new" "$run/crashes" "$run/merged"
  echo "== $t: ${seconds} s"
  # New inputs go to the run's own folder; the committed corpus is only read.
  status=0
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$run/crashes/" \
    "$run/new" "$corpus" >"$run/log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$run/log" | tail -2 || true
  grep -E '^stat::number_of_executed_units' "$run/log" || true
  if ((status != 0)) || [[ -n $(ls -A "$run/crashes") ]]; then
    grep -E 'ERROR: |SUMMARY: |runtime error' "$run/log" | head -5 || true
    echo "   FOUND: $(ls "$run/crashes" | tr '\n' ' ')(log: $run/log)"
    failed+=("$t")
    continue
  fi
  # Of the run's inputs, those that add coverage to the committed corpus, smallest first.
  cp "$corpus"/* "$run/merged/"
  "$fuzzer" -merge=1 "$run/merged" "$run/new" >"$run/merge.log" 2>&1
  added=0
  while IFS= read -r file; do
    [[ -e $corpus/$(basename "$file") ]] && continue
    ((added < merge_max)) || break
    cp "$file" "$corpus/"
    added=$((added + 1))
  done < <(ls -Sr "$run/merged"/* 2>/dev/null)
  echo "   corpus: $(ls "$corpus" | wc -l) files (+$added)"
done
if ((${#failed[@]})); then
  echo "Failed: ${failed[*]}"
  exit 1
fi
echo "No crash, leak or sanitizer report."
