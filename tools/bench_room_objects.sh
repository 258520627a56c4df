#!/usr/bin/env bash
# The hidden-object room benchmark under the current display (run it inside
# xvfb-run): the generated room of tools/bench_room.sh with its 54 still
# pictures as collectable listed objects, a list of 20 cells, pick-up
# effects and sounds (SDL's dummy audio driver; the sound and the effect's
# picture loaded beforehand, as the game's loading screen and HUD leave
# them), no vsync.
# Ten flights: frames per second while clicks keep ten collected objects
# flying with their effects, by the engine and by LOVE drawing the same
# scene (pictures, flights, 40 text cells, ten particle systems); the two
# run in turn, three times each, the median of each.
# Click frames: three runs of 60 clicks on objects through the window
# manager's input, each click's whole frame timed (input, Update, drawing,
# present); the median run's median and the worst click of all (and apart:
# the first click, and the worst of the others), against the frames between
# clicks and the still room's frames, in milliseconds. The
# load average is printed beside them (the machine may be shared).
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_room_objects.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/room_frame/bench_engine_room_objects"
[ -x "$engine" ] || { echo "bench_room_objects: build $engine first" >&2; exit 1; }

. tools/bench_yardstick.sh

"$engine" --write "$work/room"
compare_with_love "Ten flights" "$engine" bench/room_frame/love_objects "$work/room"

# The click lines: "engine-click room_click_ms median M worst W first F
# later_worst L idle_median I idle_worst J still_median S still_worst T
# clicks N collected C".
for round in 1 2 3; do "$engine" --clicks | tee -a "$work/clicks"; done
# The median run's value of the field, and the largest of all.
middle() { awk -v f="$1" '$1 == "engine-click" { print $f }' "$work/clicks" | sort -g | sed -n 2p; }
largest() { awk -v f="$1" '$1 == "engine-click" { print $f }' "$work/clicks" | sort -g | tail -1; }
echo "Click frames: median $(middle 4) ms, worst $(largest 6) ms (the first click, which makes the room's" \
  "first pick-up effect: median $(middle 8) ms; the others' worst $(largest 10) ms); frames between clicks median" \
  "$(middle 12) ms, worst $(largest 14) ms; still room median $(middle 16) ms, worst $(largest 18) ms" \
  "(60 clicks a run, medians of 3 runs, worst of all)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
