#!/bin/sh
# Builds the Debian package into a scratch folder and checks what it would put on a system.
# Usage: check_package.sh CPACK DPKG_DEB CPACK_CONFIG SCRATCH VERSION "ICON SIZES" MAINTAINER
#                         HOME_PAGE APPSTREAM_ID
# HOME_PAGE may be empty (the build sets none). Exits 77 (skipped) when cpack or dpkg-deb is
# missing, 1 on the first failed check.
set -u

cpack=$1 dpkg_deb=$2 config=$3 scratch=$4 version=$5 sizes=$6 maintainer=$7 home=$8 appstream_id=$9
skipped=77

for tool in "$cpack" "$dpkg_deb"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit $skipped
    fi
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/control" || fail "cannot make $scratch"

# Without a maintainer cpack refuses before it installs anything, and says why in one message
# (its own last line only names the generator).
"$cpack" -G DEB --config "$config" -B "$scratch/refused" -D CPACK_DEBIAN_PACKAGE_MAINTAINER= \
    >"$scratch/refused.log" 2>&1 && fail "cpack made a package without a maintainer"
grep -q "the package needs a maintainer" "$scratch/refused.log" ||
    { cat "$scratch/refused.log" >&2; fail "cpack without a maintainer does not say it needs one"; }
if grep -v -e "the package needs a maintainer" -e "YOUR NAME" -e "Your Name" -e "^CMake Error at .*(message):$" \
    -e "^CPack Error: Cannot initialize the generator DEB$" -e '^ *$' "$scratch/refused.log" >&2; then
    fail "cpack without a maintainer says more than that"
fi

"$cpack" -G DEB --config "$config" -B "$scratch/out" -D CPACK_DEBIAN_PACKAGE_MAINTAINER="$maintainer" \
    >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
set -- "$scratch"/out/zuv_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one zuv_*.deb in $scratch/out, found: $*"
deb=$1
"$dpkg_deb" -x "$deb" "$scratch/root" || fail "dpkg-deb -x $deb"
"$dpkg_deb" -e "$deb" "$scratch/control" || fail "dpkg-deb -e $deb"
root=$scratch/root

# Control fields.
field() { "$dpkg_deb" -f "$deb" "$1"; }
[ "$(field Package)" = zuv ] || fail "Package is '$(field Package)', not zuv"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Architecture)" ] || fail "no Architecture"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)', not $maintainer"
# The home page is the build's one setting; without it the package has no Homepage at all.
[ "$(field Homepage)" = "$home" ] || fail "Homepage is '$(field Homepage)', not '$home'"
depends=$(field Depends)
[ -n "$depends" ] || fail "Depends is empty: the shared library dependencies were not found"
case "$depends" in
    *libqt6widgets6*) ;;
    *) fail "Depends does not name libqt6widgets6: $depends" ;;
esac

# The programs: present, executable, stripped, and they run.
for program in zuv zuv-render; do
    [ -f "$root/usr/bin/$program" ] && [ -x "$root/usr/bin/$program" ] ||
        fail "usr/bin/$program missing or not executable"
    if command -v readelf >/dev/null 2>&1; then
        if readelf -S "$root/usr/bin/$program" | grep -q -e '\.symtab' -e '\.debug_'; then
            fail "usr/bin/$program is not stripped"
        fi
    fi
done
[ "$("$root/usr/bin/zuv-render" --version)" = "zuv-render $version" ] ||
    fail "zuv-render --version does not print 'zuv-render $version'"
# Its video module, found from usr/bin in ../lib/<multiarch>/zuv, makes a video.
set -- "$root"/usr/lib/*/zuv/zuv-video.so
[ -f "$1" ] || fail "no usr/lib/*/zuv/zuv-video.so"
"$root/usr/bin/zuv-render" frames --size 16x16 --count 2 --quiet -o "$scratch/module.mkv" 2>"$scratch/module.log" &&
    [ -s "$scratch/module.mkv" ] || { cat "$scratch/module.log" >&2; fail "the packaged zuv-render makes no video"; }

# The screensaver hack where Debian's XScreenSaver looks for hacks and their settings.
hack=$root/usr/libexec/xscreensaver/zuv-saver
[ -f "$hack" ] && [ -x "$hack" ] || fail "usr/libexec/xscreensaver/zuv-saver missing or not executable"
[ "$("$hack" --version)" = "zuv-saver $version" ] || fail "zuv-saver --version does not print 'zuv-saver $version'"
[ -f "$root/usr/share/xscreensaver/config/zuv-saver.xml" ] || fail "no usr/share/xscreensaver/config/zuv-saver.xml"
[ -e "$root/usr/bin/zuv-saver" ] && fail "the package links the hack from usr/bin too"

# The menu entry.
desktop=$root/usr/share/applications/zuv.desktop
[ -f "$desktop" ] || fail "usr/share/applications/zuv.desktop missing"
if command -v desktop-file-validate >/dev/null 2>&1; then
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "zuv.desktop does not validate: $report"
    [ -z "$report" ] || fail "zuv.desktop has validation notes: $report"
else
    echo "note: desktop-file-validate not installed, zuv.desktop only read" >&2
fi
for line in Type=Application Name=Zuv Exec=zuv Icon=zuv; do
    grep -qx "$line" "$desktop" || fail "zuv.desktop has no line $line"
done

# One icon per size: an RGBA PNG (the disc on a transparent ground) whose header gives that size.
for size in $sizes; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/zuv.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "${size}x${size} icon is not a PNG"
    # The IHDR chunk's width and height, big-endian, at bytes 16 to 23.
    set -- $(od -An -tu1 -j16 -N8 "$icon")
    width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
    height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "${size}x${size} icon is ${width}x${height}"
    # IHDR's bit depth and colour type: 8 bits, 6 for RGB with alpha.
    [ "$(od -An -tu1 -j24 -N2 "$icon" | tr -s ' ')" = " 8 6" ] || fail "${size}x${size} icon has no alpha channel"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/zuv.svg
[ -f "$svg" ] || fail "no scalable icon"
if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w 96 -h 96 "$svg" -o "$scratch/svg.png" 2>"$scratch/rsvg.log" ||
        { cat "$scratch/rsvg.log" >&2; fail "the scalable icon does not render"; }
else
    echo "note: rsvg-convert not installed, the scalable icon not rendered" >&2
fi

# The software centres' entry, named after its id, and valid for them.
metainfo=$root/usr/share/metainfo/$appstream_id.metainfo.xml
[ -f "$metainfo" ] || fail "usr/share/metainfo/$appstream_id.metainfo.xml missing"
grep -q "<launchable type=\"desktop-id\">zuv.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch zuv.desktop"
if command -v appstreamcli >/dev/null 2>&1; then
    report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
        fail "the metainfo does not validate: $report"
    echo "$report" | grep -q '^[EWIP]:' && fail "the metainfo has validation notes: $report"
else
    echo "note: appstreamcli not installed, the metainfo only read" >&2
fi

# The descriptions name every program the package holds, and say that it makes videos.
description=$(field Description)
for program in zuv-render zuv-saver; do
    case "$description" in *"$program"*) ;; *) fail "the package's Description does not name $program" ;; esac
    grep -q "$program" "$metainfo" || fail "the metainfo's description does not name $program"
done
case "$description" in *video*) ;; *) fail "the package's Description does not mention videos" ;; esac
grep -q "video" "$metainfo" || fail "the metainfo's description does not mention videos"

# The released translations.
set -- "$root"/usr/share/zuv/translations/zuv_*.qm
[ -f "$1" ] || fail "no translations in usr/share/zuv/translations"

# Manual pages, gzipped as Debian wants them; copyright and changelog.
for page in man1/zuv-render.1.gz man6/zuv.6.gz man6/zuv-saver.6.gz; do
    gzip -t "$root/usr/share/man/$page" 2>/dev/null || fail "usr/share/man/$page missing or not gzip"
done
# zuv(6) leads to the other pages.
see_also=$(gzip -dc "$root/usr/share/man/man6/zuv.6.gz" | sed -n '/^\.SH SEE ALSO/,/^\.SH/p')
for page in "zuv\\-render (1)" "zuv\\-saver (6)"; do
    echo "$see_also" | grep -qF ".BR $page" || fail "zuv(6) has no SEE ALSO for $page"
done
grep -q '^License:' "$root/usr/share/doc/zuv/copyright" 2>/dev/null || fail "no copyright file with a License"
gzip -t "$root/usr/share/doc/zuv/changelog.gz" 2>/dev/null || fail "no gzipped changelog"
gzip -dc "$root/usr/share/doc/zuv/changelog.gz" | grep -qF -- " -- $maintainer  " ||
    fail "the changelog is not signed by $maintainer"
# No address made up to fill a field.
made_up=$(grep -rlI -e 'example\.org' -e 'example\.com' "$root" "$scratch/control")
[ -z "$made_up" ] || fail "placeholder addresses in: $made_up"

# md5sums covers every file and matches it; nothing of the build (headers, static libraries)
# and nothing outside the expected folders is packaged.
[ -f "$scratch/control/md5sums" ] || fail "no md5sums"
(cd "$root" && md5sum --check --quiet --strict "$scratch/control/md5sums") || fail "md5sums does not match"
files=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
listed=$(sed 's/^[0-9a-f]*  //' "$scratch/control/md5sums" | sort)
[ "$files" = "$listed" ] || fail "md5sums does not list exactly the packaged files"
stray=$(echo "$files" | grep -v -e '^usr/bin/' -e '^usr/share/applications/' -e '^usr/share/icons/hicolor/' \
    -e '^usr/share/man/' -e '^usr/share/doc/zuv/' -e '^usr/share/metainfo/' \
    -e '^usr/share/zuv/translations/' -e '^usr/libexec/xscreensaver/zuv-saver$' -e '^usr/lib/[^/]*/zuv/zuv-video\.so$' \
    -e '^usr/share/xscreensaver/config/zuv-saver.xml$')
[ -z "$stray" ] || fail "unexpected files in the package: $stray"

# Lintian, down to its informational and pedantic notes (hardening among them): none at all.
if command -v lintian >/dev/null 2>&1; then
    # Its notes come on stdout; stderr holds only its remarks on how it was run (as root).
    tags=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>"$scratch/lintian.log") ||
        [ -n "$tags" ] || { cat "$scratch/lintian.log" >&2; fail "lintian could not run"; }
    [ -z "$tags" ] || fail "lintian: $tags"
else
    echo "note: lintian not installed, its checks not run" >&2
fi

echo "OK: $deb"
