#!/usr/bin/env bash
# Builds the libFuzzer targets (in the clang tree the sanitizer tests use) and
# runs them, several at once, one per core:
#
#   scripts/fuzz.sh [--budget SECONDS] [target...]   all targets within SECONDS
#                                                    of wall-clock time in all
#                                                    (default 180); CI runs this
#   scripts/fuzz.sh --each SECONDS [target...]       every target for SECONDS
#                                                    (the long run)
#
# Options: --jobs N (targets at once; default: the cores this process may
# use), --build DIR (default build-clang). Targets are named without the
# "fuzz_" prefix (pack_mount, model_messages); none named means all.
#
# With a budget, the targets run in waves of --jobs, and each target gets
# the budget divided by the number of waves, so the whole run ends on time
# however many targets there are. Each target starts from the committed
# seeds in fuzz/corpus/<name>/ and from what earlier runs found, kept in
# <build>/fuzz-corpus/<name>/. A target with a dictionary of the words its
# inputs are made of, fuzz/corpus/<name>.dict, is given it. A crash, leak,
# timeout or sanitizer report is left in <build>/fuzz-findings/<name>/ and
# makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

budget=180
each=""
jobs="$(nproc)"
dir="build-clang"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --budget) budget="$2"; shift 2 ;;
    --each) each="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build) dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

./scripts/build-clang.sh "$dir"

if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$dir"/fuzz/fuzz_*; do
    [ -x "$binary" ] && targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $dir/fuzz" >&2
  exit 1
fi
[ "$jobs" -ge 1 ] || jobs=1

if [ -n "$each" ]; then
  seconds="$each"
else
  slots=$((jobs < ${#targets[@]} ? jobs : ${#targets[@]}))
  waves=$(((${#targets[@]} + slots - 1) / slots))
  seconds=$((budget / waves))
  if [ "$seconds" -lt 5 ]; then
    echo "fuzz: a budget of ${budget}s is too short for ${#targets[@]} targets on $jobs cores" >&2
    exit 2
  fi
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target for its time; prints one summary line, or the tail of the log
# and where the finding is.
run_target() {
  local name="$1"
  local binary="$dir/fuzz/fuzz_$name"
  local corpus="$dir/fuzz-corpus/$name"
  local findings="$dir/fuzz-findings/$name"
  local seeds=()
  local dictionary=()
  if [ ! -x "$binary" ]; then
    echo "fuzz: $name: no such target ($binary)" >&2
    return 1
  fi
  mkdir -p "$corpus" "$findings"
  if [ -d "fuzz/corpus/$name" ]; then
    seeds+=("fuzz/corpus/$name")
  else
    echo "fuzz: $name has no seeds in fuzz/corpus/$name/" >&2
  fi
  if [ -f "fuzz/corpus/$name.dict" ]; then
    dictionary+=("-dict=fuzz/corpus/$name.dict")
  fi
  local log="$findings/fuzz.log"
  # A single input that runs for a tenth of the time is reported as a hang.
  local timeout=$((seconds / 10 > 5 ? seconds / 10 : 5))
  if "$binary" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    local runs speed
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    speed="$(sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p' "$log" | tail -n 1)"
    printf 'fuzz: %-20s %9s inputs in %ss (%s a second), corpus %s\n' \
      "$name" "${runs:-?}" "$seconds" "${speed:-?}" "$(ls "$corpus" | wc -l)"
  else
    tail -n 40 "$log" >&2
    echo "fuzz: $name found a failure; see $findings" >&2
    return 1
  fi
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
status=0
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
