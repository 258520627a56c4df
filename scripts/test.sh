#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# libFuzzer targets (TRELLIS_FUZZ_SECONDS each, 120 by default; 0 skips them),
# then the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer),
# then the normal build. Display tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs="$(nproc)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# System libraries (the D-Bus connection SDL opens) keep buffers for the life
# of the process; only those are suppressed.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"

fuzz_seconds="${TRELLIS_FUZZ_SECONDS:-120}"
if [ "$fuzz_seconds" -gt 0 ]; then
  ./scripts/fuzz.sh "$fuzz_seconds"
fi

./scripts/build.sh build-asan -DTRELLIS_SANITIZE=ON -DTRELLIS_BENCH=OFF
./scripts/build.sh build

xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-asan --output-on-failure -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs"

# Optional: ThreadSanitizer over the sound manager's thread tests only (a
# small build of its own). TRELLIS_TSAN=0 skips it.
if [ "${TRELLIS_TSAN:-1}" != 0 ]; then
  cmake -S . -B build-tsan -G Ninja -DTRELLIS_TSAN=ON -DTRELLIS_TESTS=ON -DTRELLIS_BENCH=OFF >/dev/null
  cmake --build build-tsan --target sound_tsan_tests
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}" build-tsan/tests/sound_tsan_tests
fi
