#!/usr/bin/env bash
# zuv-saver on X servers unlike the usual one: on 16- and 30-bit screens one line saying what
# it needs and status 1; on a server without MIT-SHM (as a remote one is to us) frames all the
# same, through plain PutImage.
# usage: server_kinds_test.sh ZUV_SAVER ZUV_FRAME_COUNTER
set -euo pipefail
saver=$1
counter=$2
source "$(dirname "$0")/../../scripts/start-xvfb.sh"
# Each case runs on a server of its own or not at all: with the test command's display still in
# DISPLAY, a server that failed to start would leave the saver drawing on that one. set -e is
# off inside a subshell tested with ||, hence the explicit exits; and no saver run may outlast
# its case.
unset DISPLAY XSCREENSAVER_WINDOW
bounded() { timeout -k 5 30 "$@"; }
status=0
for depth in 16 30; do
  ( start_xvfb 320x240x$depth || exit 1
    set +e
    errors=$(bounded "$saver" -root -frames 1 2>&1 >/dev/null)
    code=$?
    set -e
    want="zuv-saver: the window's visual has depth $depth; zuv-saver needs a 24-bit TrueColor visual"
    if [ "$code" -ne 1 ] || [ "$errors" != "$want" ]; then
      echo "depth $depth: status $code, said: $errors" >&2
      exit 1
    fi ) || status=1
done
( start_xvfb 320x240x24 -extension MIT-SHM || exit 1
  if xdpyinfo | grep -q MIT-SHM; then echo "without MIT-SHM: the server has it all the same" >&2; exit 1; fi
  "$saver" -root &
  pid=$!
  read -r frames seconds < <("$counter" root 10 20 || true)
  kill "$pid"
  wait "$pid" || { echo "without MIT-SHM: the saver did not end with 0 on SIGTERM" >&2; exit 1; }
  [ "$frames" -ge 20 ] || { echo "without MIT-SHM: $frames frames in $seconds s" >&2; exit 1; } ) || status=1
exit $status
