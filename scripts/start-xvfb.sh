# Sourced by the test scripts: starts a private Xvfb screen of 1024 x 768 (or the screen given,
# as WIDTHxHEIGHTxDEPTH, and any further Xvfb options) on a display number it picks itself,
# exports DISPLAY, and stops the server when the calling script exits.
start_xvfb() {
  local fifo number screen=${1:-1024x768x24}
  if [ $# -gt 0 ]; then shift; fi
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" "$@" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  # Xvfb writes the display number once it accepts clients.
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "${number:-}" ]; then
    echo "start-xvfb: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}
