#!/usr/bin/env bash
# Start-up time to the first presented frame, under the current display (run
# it inside xvfb-run): the test game on the demo asset tree, and for
# comparison the LOVE engine opening an empty 800 x 600 window. Each program
# prints a line at its first frame step after a frame was presented; the time
# from starting the program to reading that line is taken RUNS times (10 by
# default) and the median is printed in milliseconds. LOVE (Debian "love")
# is installed here when missing; the project's set-up does not install it.
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_startup.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${RUNS:-10}"
demo="$build/tools/test_game/trellis-demo"
[ -x "$demo" ] || { echo "bench_startup: build $demo first" >&2; exit 1; }

. tools/bench_yardstick.sh

# LOVE's empty window: no sound modules (the engine has none yet), no vsync.
mkdir -p "$work/love"
cat > "$work/love/conf.lua" <<'LUA'
function love.conf(t)
  t.window.title = "LOVE empty window"
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
LUA
cat > "$work/love/main.lua" <<'LUA'
local drawn = false
function love.draw() drawn = true end
function love.update()
  if drawn then
    io.write("first frame presented\n")
    io.flush()
    love.event.quit()
  end
end
LUA

# Milliseconds from start to the first line the program prints.
first_line_ms() {
  local start end
  start=$(date +%s%N)
  "$@" 2>/dev/null | {
    read -r _ || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
    cat >/dev/null
  }
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {
  local name="$1"; shift
  local times=()
  for _ in $(seq "$runs"); do times+=("$(first_line_ms "$@")"); done
  printf '%-28s median %4s ms  (runs: %s)\n' "$name" "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}"
}

measure "trellis-demo" "$demo" --frames 2 --report-first-frame
measure "love (empty window)" love "$work/love"
