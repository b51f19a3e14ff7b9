#!/usr/bin/env bash
# Runs a command on an X display with two screens of different sizes (1024 x 768 and
# 800 x 600): a nested Xephyr server inside the display the tests already have.
#   on-two-screens.sh COMMAND [ARGS...]
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xephyr -displayfd 3 -screen 1024x768x24 -screen 800x600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 number <"$fifo" || true
if [ -z "${number:-}" ]; then
  echo "on-two-screens: Xephyr did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
