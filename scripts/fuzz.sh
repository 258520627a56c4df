#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for a number of
# seconds: scripts/fuzz.sh [seconds per target, default 120] [build dir].
# Seeds come from fuzz/corpus/<name>/ when present; findings are left in
# <build dir>/fuzz-findings/<name>/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
dir="${2:-build-fuzz}"

CC=clang CXX=clang++ ./scripts/build.sh "$dir" -DTRELLIS_FUZZ=ON -DTRELLIS_SANITIZE=ON \
  -DTRELLIS_TESTS=OFF -DTRELLIS_BENCH=OFF

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  name="${name#fuzz_}"
  corpus="$dir/fuzz-corpus/$name"
  findings="$dir/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  seeds=()
  if [ -d "fuzz/corpus/$name" ]; then seeds+=("fuzz/corpus/$name"); fi
  echo "fuzz: $name for ${seconds}s"
  log="$findings/fuzz.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
  else
    tail -n 60 "$log" >&2
    echo "fuzz: $name found a failure; see $findings" >&2
    status=1
  fi
done
exit "$status"
