#!/usr/bin/env bash
# Builds Zuv and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The same build folder and type as the test command, so neither rebuilds everything for the other.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zuv
exec build/app/zuv
