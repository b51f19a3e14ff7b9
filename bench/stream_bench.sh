#!/usr/bin/env bash
# zuv-render's frame streams at 3840 x 2160 on two cores (default 0,1), measured from outside:
# the PPM and YUV4MPEG2 streams into /dev/null and through a pipe into cat, beside two floors in
# the same run: rendering alone (no sink) and the pipe itself carrying a PPM stream's bytes,
# written once by zuv_stream_floor in the tool's bands into a pipe widened as the tool widens
# it. Frames a second, median of the repetitions.
# usage: stream_bench.sh ZUV_RENDER [FRAMES] [REPETITIONS]
#   e.g. stream_bench.sh build-release/tools/zuv-render 300 5
# ZUV_BENCH_BASELINE=OTHER_ZUV_RENDER also times that build's cases in the same rounds.
# The floor program is looked for beside the tool's build (bench/zuv_stream_floor) unless
# ZUV_STREAM_FLOOR names it.
set -euo pipefail
tool=$1
frames=${2:-300}
repetitions=${3:-5}
cores=${ZUV_BENCH_CORES:-0,1}
size=3840x2160
floor=${ZUV_STREAM_FLOOR:-$(dirname "$tool")/../bench/zuv_stream_floor}
frame_bytes=$(($(printf 'P6\n3840 2160\n255\n' | wc -c) + 3840 * 2160 * 3))

source "$(dirname "$0")/timed_cases.sh"

render="'$tool' frames --size $size --count $frames --quiet"
declare -A commands=(
  ["1 rendering only (floor)"]="$render"
  ["2 pipe alone, floor | cat (floor)"]="'$floor' $frame_bytes $frames | cat > /dev/null"
  ["3 PPM > /dev/null"]="$render -o - > /dev/null"
  ["4 PPM | cat"]="$render -o - | cat > /dev/null"
  ["5 y4m > /dev/null"]="$render --format y4m -o - > /dev/null"
  ["6 y4m | cat"]="$render --format y4m -o - | cat > /dev/null"
)
add_baseline_cases "$tool"
run_cases
echo "$frames frames of $size on cores $cores, median of $repetitions (frames/s):"
while IFS= read -r name; do
  printf '  %-34s %7.1f\n' "$(case_label "$name")" "$(echo "$frames / ${medians[$name]}" | bc -l)"
done < <(case_names)
