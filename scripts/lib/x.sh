# shellcheck shell=bash
# A private X server, and openbox as its window manager. Sourced after common.sh.
#   start_xvfb FOLDER     Xvfb of 1280 x 1024 pixels on the display it picks itself; DISPLAY
#                         is exported once a client gets through (seen with xprop, of
#                         x11-utils, where it is installed). Its files go to FOLDER.
#   start_openbox FOLDER [COMMAND...]
#                         openbox on DISPLAY, started through COMMAND when given (such as
#                         setpriv for another user); ready once it names its check window
#   stop_openbox          ends the openbox start_openbox started
#   stop_x                ends both
xvfb_pid=
wm_pid=

start_xvfb() {
    local folder=$1 _
    # Xvfb writes the number of the display it took to the file once it accepts clients.
    # -noreset: the server stays as it is when its last client goes, between two programs.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$folder/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$folder/xvfb.log" >&2; fail "Xvfb ended at once"; }
        sleep 0.05
    done
    [ -s "$folder/display" ] || fail "Xvfb gave no display"
    export DISPLAY=":$(head -n1 "$folder/display")"
    # On a busy machine the server may take a moment more before a client gets through.
    command -v xprop >/dev/null || return 0
    for _ in $(seq 100); do
        xprop -root >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$folder/xvfb.log" >&2; fail "Xvfb ended"; }
        sleep 0.05
    done
}

start_openbox() {
    local folder=$1 attempt _
    shift
    # openbox is started again should it not get through to the server the first time.
    for attempt in 1 2 3; do
        "$@" openbox --sm-disable >"$folder/openbox.log" 2>&1 &
        wm_pid=$!
        sleep 0.2
        kill -0 "$wm_pid" 2>/dev/null && break
        echo "openbox ended at once (attempt $attempt): $(cat "$folder/openbox.log")" >&2
    done
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || { cat "$folder/openbox.log" >&2; fail "openbox ended"; }
        sleep 0.05
    done
    fail "openbox did not start"
}

stop_openbox() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=
}

stop_x() {
    stop_openbox
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
