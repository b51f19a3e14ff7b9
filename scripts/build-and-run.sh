#!/usr/bin/env bash
# Builds every program Zuv installs (not the tests or benchmarks) and starts zuv.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/configure-build.sh
configure_build
# "programs": everything `cmake --install build` and cpack take, so both work after this.
cmake --build build -j "$(nproc)" --target programs
exec build/app/zuv
