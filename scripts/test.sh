#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the clang tree (AddressSanitizer + UndefinedBehaviorSanitizer): the
#      program, tools, benchmarks, fuzz targets and every test, run;
#   2. the libFuzzer targets of that same tree, all within one wall-clock
#      budget (TRELLIS_FUZZ_BUDGET seconds, 180 by default; 0 skips them);
#   3. the ThreadSanitizer tree (only the platform and online tests) and its
#      threaded tests: the sound manager and sound thread, the OpenGL device's
#      textures filled on another thread, the web client's workers;
#   4. only with TRELLIS_NORMAL_TESTS=1: the normal build (the one
#      scripts/run.sh starts) and the same tests once more, unsanitised.
# Every test runs in step 1; step 4 costs a third build and is left out by
# default so that CI stays within its time on two cores.
# Display tests run under Xvfb. Every step uses the cores this process may
# use (taskset limits them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs="$(nproc)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Mesa's software rasteriser starts a thread per core in every display test;
# with many tests at once that is more threads than cores, and LeakSanitizer's
# tracer, which stops every thread at exit, crashed now and then among them.
# Two each draw the same pictures.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# System libraries (the D-Bus connection SDL opens) keep buffers for the life
# of the process; only those are suppressed.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"

run_tests() {
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"
}

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

# In the clang tree a failed test runs once more before it fails the step:
# LeakSanitizer's thread-stopping tracer now and then crashes at the exit of
# a display test whose checks all passed ("Tracer caught signal 11"). The
# first failure's output stays in the log. The other trees have no leak
# checker, and a second chance there would only hide a race that shows once.
step "clang tree: sanitizer build and tests"
./scripts/build-clang.sh build-clang
run_tests build-clang --repeat until-pass:2

fuzz_budget="${TRELLIS_FUZZ_BUDGET:-180}"
if [ "$fuzz_budget" -gt 0 ]; then
  step "fuzz targets, ${fuzz_budget}s in all"
  ./scripts/fuzz.sh --budget "$fuzz_budget" --build build-clang
fi

# ThreadSanitizer: only the platform and online test binaries are built in
# build-tsan, and only the tests TRELLIS_TSAN_TESTS selects run (a ctest name
# regex; by default the sound manager's, sound thread's and mixer's, with volume
# changes during service passes, the OpenGL device's textures filled on
# another thread while the main thread draws, a texture released while the
# loader fills it, and the web client's requests on their worker threads,
# abandoned while the server holds them). TRELLIS_TSAN_TESTS=none skips the
# step.
tsan_tests="${TRELLIS_TSAN_TESTS:-^(Sound(Manager|Thread|Mixer)Test\.|GlDeviceTest\.(TexturesFilledOnAnotherThread|ALevelLockedOnTheLoader)|TexturePixelsTest\.AReleaseWhileTheLoaderFills|SimpleHttpTest\.)}"
if [ "$tsan_tests" != none ]; then
  step "ThreadSanitizer tests matching $tsan_tests"
  # A unity build as the clang tree is: on two cores the tree's build is most
  # of the step.
  CC=clang CXX=clang++ TRELLIS_BUILD_TARGETS="platform_tests online_tests" \
    ./scripts/build.sh build-tsan -DTRELLIS_SANITIZE=thread -DTRELLIS_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}" run_tests build-tsan -R "$tsan_tests"
fi

if [ "${TRELLIS_NORMAL_TESTS:-0}" = 1 ]; then
  step "normal build and tests"
  ./scripts/build.sh build
  run_tests build
fi

step "all tests passed"
