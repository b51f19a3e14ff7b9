#!/usr/bin/env bash
# zuv-saver under the real XScreenSaver: a user whose ~/.xscreensaver lists the hack alone, by
# the name the manual gives it;
# "xscreensaver-command -activate" starts it in the saver's window, frames arrive there,
# "-deactivate" ends it. XScreenSaver runs no hacks as root, so the user is "nobody".
# usage: xscreensaver_test.sh ZUV_SAVER ZUV_FRAME_COUNTER
set -euo pipefail
saver=$1
counter=$2
skip=77
for tool in xscreensaver xscreensaver-command setpriv; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit $skip; }
done
source "$(dirname "$0")/../../scripts/start-xvfb.sh"
start_xvfb

# A home and a copy of the hack that "nobody" can reach, wherever the build lies.
home=$(mktemp -d /tmp/zuv-xscreensaver-XXXXXX)
chmod 0755 "$home"
mkdir "$home/bin"
cp "$saver" "$home/bin/zuv-saver"
cat >"$home/.xscreensaver" <<'END'
mode:		one
selected:	0
timeout:	1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	"Zuv" zuv-saver -root -delay 10000	\n
END
chown -R 65534:65534 "$home"
as_user() {
  ${exec_as_user:+exec} setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$home" PATH="$home/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" "$@"
}
as_user true 2>/dev/null || { echo "cannot become nobody: skipped"; exit $skip; }

cleanup() {
  as_user xscreensaver-command -exit >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

(exec_as_user=1; as_user xscreensaver -no-splash) >"$home/xscreensaver.log" 2>&1 &
daemon=$!  # the subshell execs setpriv, which execs env, which execs the daemon: one pid
fail() {
  echo "$1" >&2
  cat "$home/xscreensaver.log" >&2
  exit 1
}
# Waits up to 20 seconds for a command to succeed: on a machine busy with the other tests the
# daemon once took more than five to answer.
await() {
  for _ in $(seq 400); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
await as_user xscreensaver-command -version ||
  { ps -o pid,ppid,stat,etime,comm,args -u 65534 >&2; fail "xscreensaver did not start on $DISPLAY"; }
as_user xscreensaver-command -activate >/dev/null

# The hack our daemon's graphics process started, not a leftover of another run.
hack_pid() {
  local gfx
  gfx=$(pgrep -P "$daemon" -f '^xscreensaver-gfx') && pgrep -P "$gfx" -x zuv-saver
}
await hack_pid || { ps -o pid,ppid,stat,comm,args -u 65534 >&2; echo "daemon $daemon" >&2; fail "-activate did not start zuv-saver"; }
pid=$(hack_pid)
window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$window" ] || fail "zuv-saver runs without XSCREENSAVER_WINDOW"
read -r frames seconds < <("$counter" "$window" 10 25 || true)
[ "$frames" -ge 25 ] || fail "only $frames frames in $seconds s in the saver's window $window"
echo "$frames frames in $seconds s in the saver's window $window"

as_user xscreensaver-command -deactivate >/dev/null
gone() { ! kill -0 "$pid" 2>/dev/null || grep -q '^State:.*Z' "/proc/$pid/status"; }
await gone || fail "zuv-saver still runs after -deactivate"
if grep -q "zuv-saver" "$home/xscreensaver.log"; then
  fail "xscreensaver reported on zuv-saver"
fi
echo "zuv-saver ended on -deactivate"
