#!/usr/bin/env bash
# Builds Zuv and runs every test, the GUI tests on a private Xvfb screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh xvfb xauth
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_WERROR=ON
cmake --build build -j "$jobs"

# A screen of our own, 1024 x 768, stopped whatever way the run ends.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

ctest --test-dir build --output-on-failure -j "$jobs"
