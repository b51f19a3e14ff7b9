#!/usr/bin/env bash
# zuv-render's PPM stream at 1920 x 1080 into /dev/null against the fill floor: a process that
# writes the same frames' bytes once into the same sink, as many frames (zuv_stream_floor). Two
# floors: the bytes filled in the tool's 128 KiB bands (kept in the cache), and filled into a
# frame-sized buffer (as the engine benchmark's fill floor fills the raster). Beside them, where
# the tool's time goes: its start-up and first frame (--count 1), its start-up alone (--version),
# one still picture, and rendering alone (no sink).
# Whole processes on two cores (default 0,1), seconds, median of the repetitions, alternating.
# usage: render_floor_bench.sh ZUV_RENDER [FRAMES] [REPETITIONS]
#   e.g. render_floor_bench.sh build-release/tools/zuv-render 1000 7
# ZUV_BENCH_BASELINE=OTHER_ZUV_RENDER also times that build's cases in the same rounds.
set -euo pipefail
tool=$1
frames=${2:-1000}
repetitions=${3:-7}
cores=${ZUV_BENCH_CORES:-0,1}
floor=${ZUV_STREAM_FLOOR:-$(dirname "$tool")/../bench/zuv_stream_floor}
width=1920
height=1080
frame_bytes=$(($(printf 'P6\n%d %d\n255\n' $width $height | wc -c) + width * height * 3))

source "$(dirname "$0")/timed_cases.sh"

render="'$tool' frames --size ${width}x$height --quiet"
declare -A commands=(
  ["1 zuv-render -o - > /dev/null"]="$render --count $frames -o - > /dev/null"
  ["2 floor, 128 KiB bands"]="'$floor' $frame_bytes $frames > /dev/null"
  ["3 floor, a frame-sized buffer"]="'$floor' $frame_bytes $frames $frame_bytes > /dev/null"
  ["4 zuv-render, rendering only"]="$render --count $frames"
  ["5 zuv-render --count 1 -o -"]="$render --count 1 -o - > /dev/null"
  ["6 zuv-render --version"]="'$tool' --version > /dev/null"
  ["7 zuv-render still, a 1080p PPM"]="'$tool' still --size ${width}x$height -o - > /dev/null"
)
add_baseline_cases "$tool"
run_cases
echo "$frames frames of ${width}x$height on cores $cores, median of $repetitions (seconds):"
while IFS= read -r name; do printf '  %-34s %.4f\n' "$(case_label "$name")" "${medians[$name]}"; done < <(case_names)
tool_time=${medians["1 zuv-render -o - > /dev/null"]}
printf '  zuv-render / floor in bands:        %.1f\n' "$(echo "$tool_time / ${medians["2 floor, 128 KiB bands"]}" | bc -l)"
printf '  zuv-render / frame-sized floor:     %.1f\n' "$(echo "$tool_time / ${medians["3 floor, a frame-sized buffer"]}" | bc -l)"
