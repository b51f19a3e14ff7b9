#!/usr/bin/env bash
# zuv-render's frame streams at 3840 x 2160 on two cores (default 0,1), measured from outside:
# the PPM and YUV4MPEG2 streams into /dev/null and through a pipe into cat, beside two floors in
# the same run: rendering alone (no sink) and the pipe itself carrying a PPM stream's bytes,
# written once by zuv_stream_floor in the tool's bands into a pipe widened as the tool widens
# it. Frames a second, median of the repetitions.
# usage: stream_bench.sh ZUV_RENDER [FRAMES] [REPETITIONS]
#   e.g. stream_bench.sh build-release/tools/zuv-render 300 5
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

rate() {  # frames a second of one run of a shell command on the cores
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" sh -c "$1"
  end=$(date +%s.%N)
  echo "$frames / ($end - $start)" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%7.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

render="'$tool' frames --size $size --count $frames --quiet"
declare -A commands=(
  ["1 rendering only (floor)"]="$render"
  ["2 pipe alone, floor | cat (floor)"]="'$floor' $frame_bytes $frames | cat > /dev/null"
  ["3 PPM > /dev/null"]="$render -o - > /dev/null"
  ["4 PPM | cat"]="$render -o - | cat > /dev/null"
  ["5 y4m > /dev/null"]="$render --format y4m -o - > /dev/null"
  ["6 y4m | cat"]="$render --format y4m -o - | cat > /dev/null"
)
declare -A results=()
# Alternating, so that the machine's other load falls on every case alike.
for ((i = 0; i < repetitions; i++)); do
  for name in "${!commands[@]}"; do results[$name]+="$(rate "${commands[$name]}") "; done
done
echo "$frames frames of $size on cores $cores, median of $repetitions (frames/s):"
for name in $(printf '%s\n' "${!results[@]}" | sort | tr ' ' '\037'); do
  name=${name//$'\037'/ }
  printf '  %-34s %s\n' "${name:2}" "$(tr ' ' '\n' <<< "${results[$name]}" | grep . | median)"
done
