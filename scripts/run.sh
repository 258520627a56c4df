#!/usr/bin/env bash
# Installs what is missing, builds the game (only what it needs: the program,
# the tools that make the demo tree, and cheat_code) in build-run, and starts
# it on the demo asset tree. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
TRELLIS_BUILD_TARGETS="ambervale cheat_code" \
  ./scripts/build.sh build-run -DTRELLIS_TESTS=OFF -DTRELLIS_BENCH=OFF
exec ./build-run/game/ambervale "$@"
