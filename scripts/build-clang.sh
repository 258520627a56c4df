#!/usr/bin/env bash
# Builds the clang tree: AddressSanitizer and UndefinedBehaviorSanitizer for
# the tests, the libFuzzer targets and the benchmarks (built, so that CI
# compiles them; their figures come from the normal tree), in one tree
# (default build-clang).
#   scripts/build-clang.sh [dir]
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ exec ./scripts/build.sh "${1:-build-clang}" \
  -DTRELLIS_SANITIZE=ON -DTRELLIS_FUZZ=ON -DTRELLIS_BENCH=ON
