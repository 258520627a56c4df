#!/usr/bin/env bash
# The room benchmark under the current display (run it inside xvfb-run): a
# generated room of 60 pictures (RGBA, 48 to 200 pixels a side, a fixed
# seed, six of them animated) over a 1024 x 768 background, with the room's
# sprite overlay and the software cursor, no vsync, by the engine (the
# game's room window, window manager, renderer and OpenGL device) and by
# LOVE drawing the same pictures at the same places. The two run in turn,
# three times each; the frame figure is the median, in frames per second.
# Then the pick latency of each run: the room's HitTestImage at 200 points
# of a fixed seed, and LOVE walking the same pictures with
# ImageData:getPixel; the median run's median and the worst pick of all, in
# milliseconds. The load average is printed beside them (the machine may be
# shared).
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_room.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/room_frame/bench_engine_room"
[ -x "$engine" ] || { echo "bench_room: build $engine first" >&2; exit 1; }

. tools/bench_yardstick.sh

"$engine" --write "$work/room"
compare_with_love "Room frame" "$engine" bench/room_frame/love "$work/room"

# The pick lines: "<who>-pick room_pick_ms median M worst W hits H", the
# engine's with "after_frame A", a pick right after the last frame, which
# waits for the device to finish drawing it.
pick() {
  awk -v who="$1-pick" '$1 == who { print $4 }' "$work/results" | sort -g | sed -n 2p
}
worst() {
  awk -v who="$1-pick" '$1 == who { print $6 }' "$work/results" | sort -g | tail -1
}
after_frame() {
  awk '$1 == "engine-pick" { print $10 }' "$work/results" | sort -g | sed -n 2p
}
echo "Room pick: engine median $(pick engine) ms, worst $(worst engine) ms, right after a frame $(after_frame) ms;" \
  "LOVE getPixel median $(pick love) ms, worst $(worst love) ms (200 points, medians of 3 runs, worst of all)"
