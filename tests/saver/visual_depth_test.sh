#!/usr/bin/env bash
# zuv-saver on screens whose visual is not 24-bit: one line saying what it needs, status 1.
# usage: visual_depth_test.sh ZUV_SAVER
set -euo pipefail
saver=$1
source "$(dirname "$0")/../../scripts/start-xvfb.sh"
status=0
for depth in 16 30; do
  ( start_xvfb 320x240x$depth
    set +e
    errors=$("$saver" -root -frames 1 2>&1 >/dev/null)
    code=$?
    set -e
    want="zuv-saver: the window's visual has depth $depth; zuv-saver needs a 24-bit TrueColor visual"
    if [ "$code" -ne 1 ] || [ "$errors" != "$want" ]; then
      echo "depth $depth: status $code, said: $errors" >&2
      exit 1
    fi ) || status=1
done
exit $status
