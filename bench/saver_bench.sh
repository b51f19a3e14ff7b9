#!/usr/bin/env bash
# Frames that reach the X server from zuv-saver at 3840 x 2160, counted from outside with
# DAMAGE, and the saver's CPU time per frame. The saver runs pinned to two cores (default 0,1);
# Xvfb and the counter keep to the other cores where there are others.
# usage: saver_bench.sh ZUV_SAVER ZUV_FRAME_COUNTER [SECONDS] [SAVER OPTIONS...]
#   e.g. saver_bench.sh build/saver/zuv-saver build/tests/saver/zuv_frame_counter 10 -no-shm
set -euo pipefail
saver=$1
counter=$2
seconds=${3:-10}
shift $(( $# < 3 ? $# : 3 ))
cores=${ZUV_BENCH_CORES:-0,1}
warmup=2
screen=3840x2160x24

# Everything but the saver away from its cores.
all=$(taskset -pc $$ | sed 's/.*: //')
others=$(python3 -c '
import sys
def expand(text):
    out = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.update(range(int(a), int(b or a) + 1))
    return out
rest = sorted(expand(sys.argv[1]) - expand(sys.argv[2]))
print(",".join(map(str, rest)))' "$all" "$cores")
[ -n "$others" ] && taskset -pc "$others" $$ >/dev/null

source "$(dirname "$0")/../scripts/start-xvfb.sh"
start_xvfb "$screen"

taskset -c "$cores" "$saver" -root -delay 10000 "$@" &
pid=$!
# The saver first, so it ends on its SIGTERM and not on the server going away.
trap 'kill "$pid" 2>/dev/null && wait "$pid"; kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep "$warmup"
kill -0 "$pid" || { echo "zuv-saver ended early" >&2; exit 1; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu_ticks)
read -r frames spent < <("$counter" root "$seconds")
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)

python3 - "$frames" "$spent" "$before" "$after" "$hz" "$cores" "${others:-shared}" "$*" <<'PY'
import sys
frames, spent, before, after, hz = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
cpu = (after - before) / hz
print(f"zuv-saver 3840x2160 -delay 10000 {sys.argv[8]}".rstrip())
print(f"  saver cores {sys.argv[6]}, Xvfb and counter cores {sys.argv[7]}")
print(f"  frames delivered: {frames} in {spent:.2f} s = {frames / spent:.1f} frames/s")
print(f"  saver CPU: {cpu:.2f} s = {1000 * cpu / max(frames, 1):.2f} ms per frame ({100 * cpu / spent:.0f}% of one core)")
PY
