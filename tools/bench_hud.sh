#!/usr/bin/env bash
# The HUD benchmark under the current display (run it inside xvfb-run): the
# HUD frame of bench/hud_frame/hud.lua (ten quill buttons, the tool tip of
# the one under the pointer, the full hint charge, a sparkle of 200 live
# particles and the software cursor, in the demo's pictures) on 1024 x 768,
# no vsync, by the engine (the game's HUD windows, window manager, effect
# task, renderer and OpenGL device) and by LOVE drawing the same pictures
# with a 200-particle system of its own. The two run in turn, three times
# each; each figure is the median, in frames per second. The load average
# is printed beside them (the machine may be shared).
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_hud.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/hud_frame/bench_engine_hud"
demo="$build/demo"
[ -x "$engine" ] || { echo "bench_hud: build $engine first" >&2; exit 1; }
[ -f "$demo/ui/hud/hint_charge9.png" ] || { echo "bench_hud: build the demo tree ($demo) first" >&2; exit 1; }

. tools/bench_yardstick.sh
demo="$(realpath "$demo")"

compare_with_love "HUD frame" "$engine" bench/hud_frame/love "$demo"
