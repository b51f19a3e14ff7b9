#!/usr/bin/env bash
# The window as a screen reader sees it: the real zuv on a session bus of its own, its
# controls read back through AT-SPI (the accessibility bus and registry the desktop uses),
# once in Russian and once under a German locale, which gets English.
# Usage: accessibility-test.sh ZUV_PROGRAM TRANSLATIONS_FOLDER
set -euo pipefail
program=$1
translations=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }

work=$(mktemp -d)
keeper=
trap 'rm -rf "$work"; [ -z "$keeper" ] || kill "$keeper" 2>/dev/null || true' EXIT
# A client that stays connected: an X server whose last client leaves resets, and refuses the
# next program while it does. Started again while a reset refuses it.
for _ in $(seq 50); do
    xprop -root -spy >/dev/null 2>&1 &
    keeper=$!
    sleep 0.2
    kill -0 "$keeper" 2>/dev/null && break
done
# A copy of its own, so that its settings file lands beside it and not in the build tree.
cp "$program" "$work/zuv"
cp "$translations/zuv_en.qm" "$work/"
export HOME=$work XDG_CONFIG_HOME=$work/config
unset LANGUAGE LC_ALL LC_MESSAGES QT_QPA_PLATFORM WAYLAND_DISPLAY

run() {
    # Python's own, where python3-pyatspi lies, whatever python3 comes first on the PATH.
    LANG=$1 dbus-run-session -- /usr/bin/python3 "$here/accessibility_tree.py" "$work/zuv" "$1"
}
run ru_RU.UTF-8
run de_DE.UTF-8
