#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...]
# TRELLIS_BUILD_TARGETS (space-separated) builds only those targets.
# Builds of the same tree wait for each other (one ninja per tree at a time).
# With ccache installed, compiled files are kept for the next build of any
# tree; the precompiled test headers are cached too.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
mkdir -p "$dir"
exec 9>"$dir/.build.lock"
flock 9
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${TRELLIS_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" "${targets[@]}"
