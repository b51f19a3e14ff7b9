#!/usr/bin/env bash
# The long soak of the real program: builds the GUI tests and runs the soak cases for longer
# than CI does, on a private Xvfb screen, printing the resident memory as they go.
#
#   scripts/soak.sh                      ten minutes of animation, ten thousand size cycles
#   ZUV_SOAK_SECONDS=180 scripts/soak.sh three minutes
#   ZUV_SOAK_SANITIZE=address,undefined  the same in the sanitizer build (no memory bound there:
#                                        its quarantine grows the resident set; leaks are
#                                        reported at the exit instead)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ZUV_SOAK_SECONDS=${ZUV_SOAK_SECONDS:-600}
export ZUV_SOAK_CYCLES=${ZUV_SOAK_CYCLES:-10000}
sanitize=${ZUV_SOAK_SANITIZE:-}
build=build-soak${sanitize:+-sanitized}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_WERROR=ON -DZUV_BUILD_BENCH=OFF \
  -DZUV_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$jobs" --target app_tests

# A screen of our own, stopped whatever way the run ends.
source scripts/start-xvfb.sh
start_xvfb

echo "soak: ${ZUV_SOAK_SECONDS} s of animation, ${ZUV_SOAK_CYCLES} size cycles, build $build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_strndup=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  "$build/tests/app/app_tests" --gtest_filter='SoakTest.*'
