#!/usr/bin/env bash
# Runs a command on a private X server of 1280 x 1024 pixels, with openbox as the window manager
# when --wm is given, and ends both afterwards. The display is the one Xvfb picks itself.
#
#   with-xvfb.sh [--wm] <command> [argument...]
#
# DISPLAY is set for the command, QT_QPA_PLATFORM is xcb; the command's status is the script's.
set -uo pipefail

wm=false
if [ "${1:-}" = --wm ]; then
    wm=true
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--wm] command..." >&2; exit 2; }

work=$(mktemp -d /tmp/erudan-x11.XXXXXX)
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the number of the display it took to the file once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# On a busy machine the server may take a moment more before a client gets through.
for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done

if $wm; then
    # openbox is started again should it not get through to the server the first time.
    for attempt in 1 2 3; do
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        sleep 0.2
        kill -0 "$wm_pid" 2>/dev/null && break
        echo "with-xvfb: openbox ended at once (attempt $attempt): $(cat "$work/openbox.log")" >&2
    done
    # openbox is ready once it names its check window on the root window.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' \
        || { echo "with-xvfb: openbox did not start" >&2; exit 1; }
fi

export QT_QPA_PLATFORM=xcb
"$@"
