#!/usr/bin/env bash
# Runs a Qt test program on a private X server, with a window manager or without one:
#
#   x11.sh <test program> <output dir> openbox|none
#
# The display is the one Xvfb picks for itself (-displayfd). The program gets the output dir
# for its screenshots and the name of the window manager in ERUDAN_X11_SHOTS and ERUDAN_X11_WM.
set -uo pipefail

program=$(readlink -f "$1")
outdir=$(readlink -f "$2")
wm=$3
mkdir -p "$outdir"
work=$(mktemp -d /tmp/erudan-x11.XXXXXX)
xvfb_pid=
wm_pid=

cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
echo "Xvfb on $DISPLAY"

if [ "$wm" = openbox ]; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # The window manager is running once it has marked the root window as managed.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
        || { echo "openbox did not start"; cat "$work/wm.log"; exit 1; }
fi

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='qt.qpa.*=false' LC_ALL=C.UTF-8
export ERUDAN_X11_SHOTS=$outdir ERUDAN_X11_WM=$wm
"$program"
