#!/usr/bin/env bash
# The run command's tree builds only the game: configured as scripts/run.sh
# configures it, nothing the program, the demo tools or cheat_code need comes
# from tests/, bench/ or fuzz/.
#   run_tree_builds_only_the_game.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src="$1"; tree="$2"
rm -rf "$tree"
cmake -S "$src" -B "$tree" -G Ninja -DTRELLIS_TESTS=OFF -DTRELLIS_BENCH=OFF >/dev/null
commands="$(ninja -C "$tree" -t commands ambervale cheat_code)"
if [ -z "$commands" ]; then
  echo "no build commands for ambervale and cheat_code" >&2
  exit 1
fi
strays="$(grep -E "$src/(tests|bench|fuzz)/" <<<"$commands" || true)"
rm -rf "$tree"
if [ -n "$strays" ]; then
  echo "the run tree builds files of tests/, bench/ or fuzz/:" >&2
  echo "$strays" >&2
  exit 1
fi
echo "run tree: $(wc -l <<<"$commands") commands, none from tests/, bench/ or fuzz/"
