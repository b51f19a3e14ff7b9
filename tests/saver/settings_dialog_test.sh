#!/usr/bin/env bash
# The hack's configuration XML as xscreensaver-settings reads it: the dialog, started with a
# user configuration that selects the hack, reads the XML and maps the hack's command line onto
# its controls; any complaint about either fails the test, and so does the hack refusing the
# preview the dialog runs. The XML is put in the dialog's
# folder in a private mount namespace, so the system's folder stays as it is.
# usage: settings_dialog_test.sh ZUV_SAVER_XML ZUV_SAVER
set -euo pipefail
xml=$1
saver=$2
skip=77
for tool in xscreensaver-settings xmllint unshare setpriv; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit $skip; }
done
[ "$(id -u)" -eq 0 ] || { echo "needs root for a private mount: skipped"; exit $skip; }
config=/usr/share/xscreensaver/config
[ -d "$config" ] || { echo "no $config: skipped"; exit $skip; }
unshare -m true 2>/dev/null || { echo "no private mount namespace here: skipped"; exit $skip; }
xmllint --noout "$xml"

source "$(dirname "$0")/../../scripts/start-xvfb.sh"
start_xvfb
work=$(mktemp -d /tmp/zuv-settings-dialog-XXXXXX)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/config" "$work/bin" "$work/home"
cp "$config"/*.xml "$work/config/" 2>/dev/null || true
cp "$xml" "$work/config/zuv-saver.xml"
cp "$saver" "$work/bin/zuv-saver"
# Every option the XML offers, so each must match one of its controls.
cat >"$work/home/.xscreensaver" <<'END'
mode:		one
selected:	0
programs:	zuv-saver -root -delay 20000 -variant 3 -kr 5 -zel 7 -gol 90 -drift zel -fps	\n
END
chmod -R a+rX "$work"
chown -R 65534:65534 "$work/home"

unshare -m bash -c "mount --bind '$work/config' '$config' && exec setpriv --reuid=65534 --regid=65534 \
  --clear-groups env -i HOME='$work/home' PATH='$work/bin:/usr/bin:/bin' DISPLAY='$DISPLAY' \
  xscreensaver-settings --debug" >"$work/log" 2>&1 &
dialog=$!
read_line="reading $config/zuv-saver.xml"
preview_line="forked [0-9]* (zuv-saver)"
for _ in $(seq 200); do
  grep -q "$preview_line" "$work/log" && break
  sleep 0.05
done
sleep 1  # the preview at work
kill "$dialog" 2>/dev/null || true
wait "$dialog" 2>/dev/null || true

grep -q "$read_line" "$work/log" || { cat "$work/log" >&2; echo "the dialog did not read the XML" >&2; exit 1; }
if grep -E "WARNING|no match|not a switch|random text" "$work/log" >&2; then
  echo "the dialog complained about the hack's XML or command line" >&2
  exit 1
fi
# The dialog's preview runs the hack in its own little window: it must take that command line
# and keep drawing there.
grep -q "$preview_line" "$work/log" || { cat "$work/log" >&2; echo "the dialog ran no preview" >&2; exit 1; }
if grep -e "^zuv-saver:" -e "(zuv-saver) died" "$work/log" >&2; then
  echo "the hack refused the dialog's preview" >&2
  exit 1
fi
echo "xscreensaver-settings read zuv-saver.xml without complaint"
