# Sourced by the stream benchmarks: whole shell commands timed on the benchmark's cores, each
# case run in turn and the round repeated, so that the machine's other load falls on every case
# alike. Before `run_cases`, set `cores`, `repetitions` and the associative array `commands`
# (name -> shell command; the names sort in the order to print, "1 ...", "2 ...").
# `run_cases` sets the associative array `medians` (name -> median wall seconds).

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

case_names() { printf '%s\n' "${!commands[@]}" | sort; }  # one a line, in print order
