#!/usr/bin/env bash
# Builds the clang tree: AddressSanitizer and UndefinedBehaviorSanitizer for
# the program, tools, tests and libFuzzer targets, in one tree (default
# build-clang). Only what CI runs: the benchmarks' figures come from the
# normal tree, which builds them.
#   scripts/build-clang.sh [dir]
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ exec ./scripts/build.sh "${1:-build-clang}" \
  -DTRELLIS_SANITIZE=ON -DTRELLIS_FUZZ=ON -DTRELLIS_BENCH=OFF
