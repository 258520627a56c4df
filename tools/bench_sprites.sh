#!/usr/bin/env bash
# The sprite benchmark under the current display (run it inside xvfb-run):
# 1,000 and 10,000 sprites of 32 x 32 pixels showing a checker with alpha,
# alpha-blended, at fixed pseudo-random places over a 1024 x 768 window, no
# vsync, drawn by the engine (sprites, textures, renderer front and OpenGL
# device), by plain OpenGL in one streamed draw (the limit) and by LOVE
# drawing the same image at the same places; then 10,000 sprites animated
# on one 8-frame sheet, each at a phase of its own (LOVE draws quads of that
# sheet); and one pixel hit test against plain OpenGL drawing one quad into
# a 4 x 4 framebuffer and reading one pixel back. Each figure is the median
# of three runs: milliseconds per frame, microseconds per hit test.
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_sprites.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/quads/bench_engine_sprites"
raw="$build/bench/quads/bench_raw_gl_quads"
sheet="$build/bench/quads/sprite_assets/assets/strip.png"
for program in "$engine" "$raw"; do
  [ -x "$program" ] || { echo "bench_sprites: build $program first" >&2; exit 1; }
done

. tools/bench_yardstick.sh
sheet="$(realpath "$sheet")"

# The median over three runs of a figure a program prints: median FIELD
# PROGRAM ARGS...
median() {
  local field="$1"
  shift
  for run in 1 2 3; do
    "$@" 2>/dev/null | awk -v f="$field" '{ for (i = 1; i < NF; ++i) if ($i == f) print $(i + 1) }'
  done | sort -g | sed -n 2p
}

for count in 1000 10000; do
  e="$(median quads_frame_ms "$engine" "$count")"
  r="$(median quads_frame_ms "$raw" "$count" checker)"
  l="$(median quads_frame_ms love bench/quads/love "$count" checker)"
  echo "$count sprites: engine $e ms, limit $r ms, LOVE $l ms" |
    awk -v e="$e" -v r="$r" -v l="$l" '{ printf "%s (engine at %.2f of the limit, %.2fx LOVE)\n", $0, r / e, l / e }'
done
a="$(median quads_frame_ms "$engine" 10000 animated)"
p="$(median quads_frame_ms "$engine" 10000)"
l="$(median quads_frame_ms love bench/quads/love 10000 "sheet=$sheet")"
echo "10000 animated sprites: engine $a ms, LOVE $l ms" |
  awk -v a="$a" -v p="$p" -v l="$l" '{ printf "%s (%.2f of the plain figure, %.2fx LOVE)\n", $0, p / a, l / a }'
e="$(median hit_test_us "$engine" 1000)"
r="$(median hit_test_us "$raw" 1000 checker)"
echo "one pixel hit test: engine $e us, limit $r us" |
  awk -v e="$e" -v r="$r" '{ printf "%s (%.2fx the limit)\n", $0, e / r }'
