#!/usr/bin/env bash
# Builds the clang tree: AddressSanitizer and UndefinedBehaviorSanitizer for
# the program, tools, tests and libFuzzer targets, in one tree (default
# build-clang). Only what CI runs: the benchmarks' figures come from the
# normal tree, which builds them.
# The tree compiles its sources eight to a unit (a unity build): it builds
# in about 40% of the processor time, which keeps CI within its time on two
# cores. So names in the unnamed namespaces of files of one folder must not
# clash (the tree's build says so at once when they do).
#   scripts/build-clang.sh [dir]
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ exec ./scripts/build.sh "${1:-build-clang}" \
  -DTRELLIS_SANITIZE=ON -DTRELLIS_FUZZ=ON -DTRELLIS_BENCH=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
