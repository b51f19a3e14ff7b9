#!/usr/bin/env bash
# SIGTERM and SIGINT end zuv-saver with status 0 at once, however busy it is: on a 4K screen
# with -delay 0 it always has a frame to draw, through shared memory or plain PutImage, and an
# X server that stopped reading (SIGSTOPped) must not hold the signal either.
# usage: stop_signal_test.sh ZUV_SAVER ZUV_FRAME_COUNTER
set -euo pipefail
saver=$1
counter=$2
source "$(dirname "$0")/../../scripts/start-xvfb.sh"
limit=5  # seconds; a hang, not a speed check: a 4K frame takes well under one

# Ends within the limit with status 0, or says what it did instead.
ends_with_zero() {
  local pid=$1 what=$2 tenths=0 code=0
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt $((limit * 10)) ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$what: still running ${limit} s after the signal" >&2
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    return 1
  fi
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || { echo "$what: ended with status $code" >&2; return 1; }
}

status=0
for signal in TERM INT; do
  for kind in shm no-shm; do
    ( if [ $kind = shm ]; then start_xvfb 3840x2160x24; else start_xvfb 3840x2160x24 -extension MIT-SHM; fi
      "$saver" -root -delay 0 &
      pid=$!
      "$counter" root 20 3 >/dev/null || { echo "$kind: no frames" >&2; exit 1; }
      kill -$signal "$pid"
      ends_with_zero "$pid" "SIG$signal, $kind" ) || status=1
  done
done
# The saver blocks in a write to the server's full socket.
( start_xvfb 3840x2160x24
  "$saver" -root -no-shm -delay 0 &
  pid=$!
  "$counter" root 20 2 >/dev/null || { echo "frozen server: no frames" >&2; exit 1; }
  kill -STOP "$xvfb_pid"
  sleep 0.5
  kill -TERM "$pid"
  result=0
  ends_with_zero "$pid" "SIGTERM, X server stopped" || result=1
  kill -CONT "$xvfb_pid"
  exit $result ) || status=1
exit $status
