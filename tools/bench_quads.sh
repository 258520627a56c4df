#!/usr/bin/env bash
# The quad benchmark under the current display (run it inside xvfb-run):
# 10,000 alpha-blended 32 x 32 textured quads per frame over a 1024 x 768
# window, and an empty frame, drawn by the engine (renderer front, draw
# cache, renderer implementation and OpenGL device), by plain OpenGL in one
# streamed draw (the limit), and by the LOVE engine. Each prints its mean
# milliseconds per frame; the script adds the engine's share of the limit's
# speed and its lead over LOVE. The three run in turn for a few rounds
# (BENCH_ROUNDS, 3 by default) and each one's best round counts, so a
# moment of load on a shared machine does not decide the comparison.
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_quads.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/quads/bench_engine_quads"
raw="$build/bench/quads/bench_raw_gl_quads"
for program in "$engine" "$raw"; do
  [ -x "$program" ] || { echo "bench_quads: build $program first" >&2; exit 1; }
done

. tools/bench_yardstick.sh

# "<name> empty_frame_ms E quads_frame_ms Q" from each program.
results="$work/results"
rounds="${BENCH_ROUNDS:-3}"
for ((round = 0; round < rounds; ++round)); do
  "$engine" | tee -a "$results"
  "$raw" | tee -a "$results"
  love bench/quads/love 2>/dev/null | tee -a "$results"
done

awk '
  !($1 in empty) || $3 < empty[$1] { empty[$1] = $3 }
  !($1 in quads) || $5 < quads[$1] { quads[$1] = $5 }
  END {
    printf "engine at %.2f of the limit'"'"'s speed with 10,000 quads (%.3f ms against %.3f ms)\n",
           quads["raw-gl"] / quads["engine"], quads["engine"], quads["raw-gl"]
    printf "engine %.2fx LOVE'"'"'s speed with 10,000 quads (LOVE %.3f ms)\n",
           quads["love"] / quads["engine"], quads["love"]
    printf "empty 1024x768 frame: engine %.3f ms, limit %.3f ms, LOVE %.3f ms\n",
           empty["engine"], empty["raw-gl"], empty["love"]
  }' "$results"
