#!/bin/sh
# Runs the real zuv in a Wayland session, Weston's headless backend with XWayland, as a user
# starts it from a Wayland desktop: WAYLAND_DISPLAY, DISPLAY and XDG_SESSION_TYPE=wayland set,
# no platform chosen. It must come up on XWayland (a Wayland client cannot place its window),
# and the compositor's own screen shot must show its picture where it belongs:
#   centred      the first start: centred on the output at its start size; the close (as the
#                desktop's close button does it) writes the settings
#   full-screen  full screen chosen in the settings: the picture fills the output; the close
#                keeps the choice
#   toggled      full screen clicked on in the panel fills the output, clicked off puts the
#                window back in the middle; the close keeps it off
# Usage: check_wayland.sh CASE ZUV ZUV_RENDER CLOSE_WINDOW CLICK_AT PICTURE_AT SCRATCH
# Exits 77 (skipped) when a tool is missing, 1 on the first failed check.
set -u

case=$1 zuv=$2 zuv_render=$3 close_window=$4 click_at=$5 picture_at=$6 scratch=$7
skipped=77
# The output's size, and the window's at the first start ("Eh_Text" 600) and its place then.
screen_width=1024 screen_height=768 start_size=600
centre="$(( (screen_width - start_size) / 2 )) $(( (screen_height - start_size) / 2 ))"

for tool in weston weston-screenshooter Xwayland xdotool xdpyinfo xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit $skipped
    fi
done

fail() {
    echo "FAIL ($case): $*" >&2
    for log in "$scratch"/zuv.log "$scratch"/weston.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

weston_pid= keeper_pid= zuv_pid=
stop() {
    for pid in $zuv_pid $keeper_pid $weston_pid; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap stop EXIT

rm -rf "$scratch"
mkdir -p "$scratch/runtime" "$scratch/program" "$scratch/home" "$scratch/shots" ||
    fail "cannot make $scratch"
chmod 700 "$scratch/runtime"
# A copy in a folder of its own, with a home of its own: wherever the settings go, they are
# the test's.
cp "$zuv" "$scratch/program/zuv" || fail "cannot copy $zuv"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# XWayland's socket folder, which an X server started at boot has made already.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

# --debug lets a client take screen shots; pixman draws them (the headless default draws
# nothing).
socket=zuv-test
weston --backend=headless-backend.so --use-pixman --debug --xwayland --socket=$socket \
    --width=$screen_width --height=$screen_height --idle-time=0 \
    --log="$scratch/weston.log" >"$scratch/weston.out" 2>&1 &
weston_pid=$!

# Weston names the X display it opened for XWayland in its log.
display=
for _ in $(seq 100); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9][0-9]*\).*/\1/p' \
        "$scratch/weston.log" 2>/dev/null)
    [ -n "$display" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at its start"
    sleep 0.1
done
[ -n "$display" ] || fail "weston opened no X display"
export WAYLAND_DISPLAY=$socket DISPLAY=$display XDG_SESSION_TYPE=wayland

# Weston starts XWayland for the first X client and ends it with the last; a client of the
# test's own keeps one server up.
xprop -root -spy >/dev/null 2>&1 &
keeper_pid=$!
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "XWayland did not start on $display"

# Starts zuv and sets $window to its window on the X display.
start_zuv() {
    "$scratch/program/zuv" >"$scratch/zuv.log" 2>&1 &
    zuv_pid=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$zuv_pid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && return
        kill -0 "$zuv_pid" 2>/dev/null || fail "zuv ended at its start"
        sleep 0.1
    done
    fail "zuv showed no window on XWayland (a Wayland window cannot be placed)"
}

# Waits up to 15 s for the compositor's screen shot to show PICTURE at PLACE ("LEFT TOP", or
# "anywhere" for wherever it lies whole).
expect_on_screen() {
    picture=$1 place=$2 what=$3
    for _ in $(seq 30); do
        rm -f "$scratch"/shots/*.png
        (cd "$scratch/shots" && weston-screenshooter >/dev/null 2>&1)
        for shot in "$scratch"/shots/*.png; do
            [ -f "$shot" ] || continue
            # shellcheck disable=SC2086 # PLACE is two words, or one
            report=$("$picture_at" "$shot" "$picture" $place) && return
            cp "$shot" "$scratch/last-shot.png"
        done
        sleep 0.5
    done
    fail "$what: the screen does not show the picture at $place: ${report:-no screen shot}" \
        "(last shot: $scratch/last-shot.png)"
}

# Closes the window as the desktop's close button does and waits for the program to end.
close_zuv() {
    "$close_window" "$window" || fail "cannot ask window $window to close"
    for _ in $(seq 200); do
        kill -0 "$zuv_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$zuv_pid" 2>/dev/null && fail "zuv still runs 20 s after its window was closed"
    wait "$zuv_pid"
    status=$?
    zuv_pid=
    [ "$status" -eq 0 ] || fail "zuv ended with status $status"
}

settings_file() {
    find "$scratch/program" "$scratch/home" -name mirtolan.ini | head -n 1
}

# Clicks the panel's full-screen box: its left end, inside the window as large as WIDTH x
# HEIGHT, where the panel lies in the middle (the panel is 401 x 185, the box 8,136 in it).
click_full_screen_box() {
    "$click_at" "$window" $(( ($1 - 401) / 2 + 16 )) $(( ($2 - 185) / 2 + 144 )) ||
        fail "cannot click in window $window"
}

# The still picture the window shows at the start, at a size.
render() {
    "$zuv_render" still --size "$1" -o "$scratch/$2" || fail "zuv-render could not draw $1"
}

case $case in
centred)
    render ${start_size}x${start_size} start.png
    start_zuv
    expect_on_screen "$scratch/start.png" "$centre" "first start"
    close_zuv
    ini=$(settings_file)
    [ -n "$ini" ] || fail "no mirtolan.ini after the close"
    grep -qx 'Cves_Checked=False' "$ini" || fail "the saved settings have no Cves_Checked=False"
    ;;
full-screen)
    render ${screen_width}x${screen_height} full.png
    printf '[TForm1]\nCves_Checked=True\n' >"$scratch/program/mirtolan.ini"
    start_zuv
    expect_on_screen "$scratch/full.png" "0 0" "full screen"
    close_zuv
    grep -qx 'Cves_Checked=True' "$(settings_file)" || fail "the close lost the full-screen choice"
    ;;
toggled)
    render ${start_size}x${start_size} start.png
    render ${screen_width}x${screen_height} full.png
    start_zuv
    expect_on_screen "$scratch/start.png" "$centre" "first start"
    click_full_screen_box $start_size $start_size
    expect_on_screen "$scratch/full.png" "0 0" "full screen clicked on"
    click_full_screen_box $screen_width $screen_height
    # Back at its size; where is Weston's: its window manager takes no move from a mapped X
    # window, and puts one back from full screen where its frame was.
    expect_on_screen "$scratch/start.png" anywhere "full screen clicked off"
    close_zuv
    grep -qx 'Cves_Checked=False' "$(settings_file)" || fail "the close kept full screen on"
    ;;
*)
    fail "no case $case"
    ;;
esac

echo "OK ($case): zuv on XWayland under weston, display $display"
