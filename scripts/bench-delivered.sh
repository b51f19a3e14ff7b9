#!/usr/bin/env bash
# Frames the real program delivers to an X server: builds zuv and zuv_delivered_bench in a
# Release build and runs the benchmark, which starts its own Xvfb screens. It runs twice: zuv
# on cores 0 and 1 (the server and the benchmark on the others), then zuv on every core, all
# shared; the CPU a frame costs should not grow with the cores (idle threads sleep). After
# each window the engine alone renders the same frames on the same cores, back to back
# (engine_ms) and one every 10 ms (engine_paced_ms); x_engine is the window's CPU per frame
# over engine_ms.
# --program-cores=LIST runs once, on those cores.
#
#   scripts/bench-delivered.sh                     five runs of each case, 5 s counted in each
#   scripts/bench-delivered.sh --zuv=PATH          another build of the program
#   scripts/bench-delivered.sh --seconds=10 --benchmark_filter=3840
# Arguments go to the benchmark: Google Benchmark's flags, --seconds=, --warmup=, --program-cores=.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh xvfb
build=${ZUV_BENCH_BUILD:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZUV_WERROR=ON -DZUV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zuv_delivered_bench
run=("$build/bench/zuv_delivered_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
case " $* " in
  *" --program-cores="*) exec "${run[@]}" "$@" ;;
esac
echo "== zuv on 2 cores (0,1)"
"${run[@]}" --program-cores=0,1 "$@"
echo "== zuv on every core (0-$(($(nproc) - 1)))"
"${run[@]}" --program-cores=0-$(($(nproc) - 1)) "$@"
