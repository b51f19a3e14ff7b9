#!/bin/sh
# `cmake --install` of the build under a home folder's prefix and under /usr: XScreenSaver runs
# hacks by name through $PATH, so under any prefix but /usr the hack is also linked from the
# prefix's bin folder, and the link runs it; under /usr (where XScreenSaver looks) there is no
# link. Usage: check_install.sh CMAKE BUILD_DIR SCRATCH
set -u
cmake=$1 build=$2 scratch=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch" || fail "cannot make $scratch"
home=$scratch/home/.local
"$cmake" --install "$build" --prefix "$home" >"$scratch/home.log" 2>&1 ||
    { cat "$scratch/home.log" >&2; fail "cmake --install --prefix $home"; }
[ -x "$home/libexec/xscreensaver/zuv-saver" ] || fail "no hack in $home/libexec/xscreensaver"
[ -L "$home/bin/zuv-saver" ] || fail "no link to the hack in $home/bin"
version=$(PATH="$home/bin:/usr/bin:/bin" zuv-saver --version) || fail "zuv-saver on PATH does not run"
case "$version" in "zuv-saver "*) ;; *) fail "zuv-saver on PATH says '$version'" ;; esac
grep -qx "$home/bin/zuv-saver" "$build/install_manifest.txt" || fail "the link is not in install_manifest.txt"

DESTDIR=$scratch/stage "$cmake" --install "$build" --prefix /usr >"$scratch/usr.log" 2>&1 ||
    { cat "$scratch/usr.log" >&2; fail "cmake --install --prefix /usr"; }
[ -x "$scratch/stage/usr/libexec/xscreensaver/zuv-saver" ] || fail "no hack in /usr/libexec/xscreensaver"
[ -e "$scratch/stage/usr/bin/zuv-saver" ] && fail "a /usr install links the hack from /usr/bin too"
echo "OK"
