#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...]
# TRELLIS_BUILD_TARGETS (space-separated) builds only those targets.
# Builds of the same tree wait for each other (one ninja per tree at a time).
# With ccache installed, compiled files are kept for the next build of any
# tree; the precompiled test headers are cached too.
#
# Source folders are globbed when cmake configures, and the build tool does
# not glob them again: cmake runs here only when the tree has no build files
# yet, the options or compilers changed, or a file was added, removed or
# renamed in the source folders. Run this script (or cmake) after adding a
# file; a plain `cmake --build` does not see it.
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
key="$(
  printf '%s\n' "${CC:-}" "${CXX:-}" "${launcher[@]}" "$@"
  find core platform game tests bench fuzz tools demo cmake -type f -printf '%p\n' 2>/dev/null | LC_ALL=C sort
)"
key="$(printf '%s' "$key" | md5sum | cut -d' ' -f1)"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.configure-key" 2>/dev/null)" != "$key" ]; then
  rm -f "$dir/.configure-key"
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  printf '%s\n' "$key" > "$dir/.configure-key"
fi
# ninja itself: `cmake --build` would add a quarter of a second to every
# build, even one with nothing to do.
jobs=()
if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then jobs=(-j "$CMAKE_BUILD_PARALLEL_LEVEL"); fi
# shellcheck disable=SC2086
ninja -C "$dir" "${jobs[@]}" ${TRELLIS_BUILD_TARGETS:-}
