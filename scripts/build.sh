#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...]
# Builds of the same tree wait for each other (one ninja per tree at a time).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
mkdir -p "$dir"
exec 9>"$dir/.build.lock"
flock 9
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
