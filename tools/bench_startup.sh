#!/usr/bin/env bash
# Start-up time to the first presented frame, under the current display (run
# it inside xvfb-run on a 1024 x 768 screen, the game's full-screen size):
# the test game on the demo asset tree, and for comparison the LOVE engine
# opening an empty 800 x 600 window. Each program prints a line at its first
# frame step after a frame was presented; the time from starting the program
# to reading that line is taken RUNS times (10 by default) and the median is
# printed in milliseconds.
# Then the game to its first screen, and LOVE drawing the same button
# pictures and texts at the same places: both are timed by first_frame until
# the "Quit" button shows on the X screen.
# LOVE (Debian "love") is installed here when missing; the project's set-up
# does not install it.
#   xvfb-run -a -s "-screen 0 1024x768x24" tools/bench_startup.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${RUNS:-10}"
demo="$build/tools/test_game/trellis-demo"
game="$build/game/ambervale"
probe="$build/tools/first_frame/first_frame"
for program in "$demo" "$game" "$probe"; do
  [ -x "$program" ] || { echo "bench_startup: build $program first" >&2; exit 1; }
done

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

# LOVE showing the game's first screen: its button pictures and texts, in
# DejaVu Sans (the game's fonts are made from it), full screen at 1024 x 768.
mkdir -p "$work/love_screen"
cp "$build/demo/ui/widgets/button_normal.png" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
   /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$work/love_screen/"
cat > "$work/love_screen/conf.lua" <<'LUA'
function love.conf(t)
  t.window.title = "Ambervale"
  t.window.width = 1024
  t.window.height = 768
  t.window.fullscreen = true
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
LUA
cat > "$work/love_screen/main.lua" <<'LUA'
local button, title, text
local buttons = { { 452, 340, "Start" }, { 182, 640, "Full screen" }, { 342, 640, "Sound on/off" },
                  { 502, 640, "Cursor" }, { 662, 640, "Quit" } }
function love.load()
  button = love.graphics.newImage("button_normal.png")
  title = love.graphics.newFont("DejaVuSans-Bold.ttf", 40)
  text = love.graphics.newFont("DejaVuSans.ttf", 18)
end
function love.draw()
  love.graphics.setFont(title)
  love.graphics.printf("Ambervale", 212, 120, 600, "center")
  love.graphics.setFont(text)
  love.graphics.print("Your name:", 312, 260)
  for _, b in ipairs(buttons) do
    love.graphics.draw(button, b[1], b[2])
    love.graphics.printf(b[3], b[1], b[2] + 10, 120, "center")
  end
end
LUA

# The game starts each run with a fresh user folder, like a first start.
game_first_screen() {
  rm -rf "$work/home/share/Tallcedar"
  "$probe" 680 660 "$game"
}

measure_probe() {
  local name="$1"; shift
  local times=()
  for _ in $(seq "$runs"); do times+=("$("$@" 2>/dev/null)"); done
  printf '%-28s median %4s ms  (runs: %s)\n' "$name" "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}"
}

measure "trellis-demo" "$demo" --frames 2 --report-first-frame
measure "love (empty window)" love "$work/love"
measure_probe "ambervale (first screen)" game_first_screen
measure_probe "love (same screen)" "$probe" 680 660 love "$work/love_screen"
