#!/usr/bin/env bash
# The widget benchmark under the current display (run it inside xvfb-run):
# the dialog of bench/window_widgets/dialog.lua (200 buttons, toggles, radio
# groups, round masked buttons, images, texts with a link, text edits and
# sliders with the demo's widget pictures) on 1024 x 768, no vsync, by the
# engine (window manager, widgets, renderer and OpenGL device; each frame
# also routes 20 pointer moves and a click) and by LOVE drawing the same 200
# pictures, each inside a scissor of its widget. The two run in turn, three
# times each; each figure is the median, in frames per second. The load
# average is printed beside them (the machine may be shared).
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/bench_widgets.sh [build-dir]
# LOVE (the Debian package "love") is installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
engine="$build/bench/window_widgets/bench_engine_widgets"
demo="$build/demo"
[ -x "$engine" ] || { echo "bench_widgets: build $engine first" >&2; exit 1; }
[ -f "$demo/ui/widgets/button_normal.png" ] || { echo "bench_widgets: build the demo tree ($demo) first" >&2; exit 1; }

. tools/bench_yardstick.sh
demo="$(realpath "$demo")"
dialog="$(realpath bench/window_widgets/dialog.lua)"

compare_with_love "200 widgets" "$engine" bench/window_widgets/love "$demo" "$dialog"
