# Sourced by the stream benchmarks: whole shell commands timed on the benchmark's cores, each
# case run in turn and the round repeated, so that the machine's other load falls on every case
# alike. Before `run_cases`, set `cores`, `repetitions` and the associative array `commands`
# (name -> shell command; the names sort in the order to print, "1 ...", "2 ...").
# `run_cases` sets the associative array `medians` (name -> median wall seconds).
# With ZUV_BENCH_BASELINE naming another zuv-render, `add_baseline_cases TOOL` adds each case
# that runs TOOL once more with that build ("3b ... (baseline)"), timed in the same rounds, so
# that before and after see the same load.

wall_seconds() {  # wall time of one run of a shell command on the cores
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" sh -c "$1"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.6f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_cases() {
  local -A runs=()
  local i name
  for ((i = 0; i < repetitions; i++)); do
    for name in "${!commands[@]}"; do runs[$name]+="$(wall_seconds "${commands[$name]}") "; done
  done
  declare -gA medians=()
  for name in "${!commands[@]}"; do medians[$name]=$(tr ' ' '\n' <<< "${runs[$name]}" | grep . | median); done
}

add_baseline_cases() {
  [[ -n ${ZUV_BENCH_BASELINE:-} ]] || return 0
  local tool_word="'$1'" name
  local -a names=("${!commands[@]}")
  for name in "${names[@]}"; do
    [[ ${commands[$name]} == *"$tool_word"* ]] || continue
    commands["${name%% *}b ${name#* } (baseline)"]=${commands[$name]//"$tool_word"/"'$ZUV_BENCH_BASELINE'"}
  done
}

case_label() { echo "${1#* }"; }  # a case's name without its sort key

case_names() { printf '%s\n' "${!commands[@]}" | sort; }  # one a line, in print order
