#!/usr/bin/env bash
# End-to-end run of the real program under a private X server, driven as a user drives it:
# xdotool keys and clicks, every step waiting for its window with a bounded timeout.
#
#   e2e.sh <erudan executable> <source dir> <output dir> [step...]
#
# Each run gets its own display (:80 to :89, the first free one), HOME, XDG_DATA_HOME and
# XDG_RUNTIME_DIR. A failing step saves a screenshot of the whole screen as
# <output dir>/e2e-<step>.png next to the test log, prints the program's output and fails.
set -uo pipefail

erudan=$(readlink -f "$1")
srcdir=$(readlink -f "$2")
outdir=$(readlink -f "$3")
shift 3
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(frame second_copy)

WAIT=${ERUDAN_E2E_WAIT:-15} # seconds any one window may take to appear or go
mkdir -p "$outdir"
work=$(mktemp -d /tmp/erudan-e2e.XXXXXX)
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/tests"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_CACHE_HOME QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
export QT_LOGGING_RULES='qt.qpa.*=false'
export LC_ALL=C.UTF-8 # xdotool matches window names as UTF-8 bytes

xvfb_pid=
app_pid=
current=setup

log() { printf '%s [%s] %s\n' "$(date +%T.%3N)" "$current" "$*"; }

cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    log "FAILED: $*"
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$outdir/e2e-$current.png" 2>/dev/null \
            && log "screenshot: $outdir/e2e-$current.png"
        log "windows on screen:"
        xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
            printf '    %s %s\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
        done
    fi
    [ -f "$work/app.log" ] && { log "program output:"; sed 's/^/    /' "$work/app.log"; }
    exit 1
}

# --- X server -------------------------------------------------------------------------------

start_xvfb() {
    local n
    for n in 80 81 82 83 84 85 86 87 88 89; do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        local t=0
        while [ $t -lt 50 ]; do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                log "Xvfb on $DISPLAY"
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break # display taken meanwhile: next one
            sleep 0.1
            t=$((t + 1))
        done
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done
    fail "no free display among :80 to :89"
}

# --- windows --------------------------------------------------------------------------------

# wait_window <name regex> [seconds]: prints the id of the first visible window whose name
# matches, waiting at most the given time.
wait_window() {
    local ids
    ids=$(timeout "${2:-$WAIT}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null) \
        || return 1
    head -n1 <<<"$ids"
}

# wait_gone <window id> [seconds]: true once the window is no longer shown.
wait_gone() {
    local deadline=$((SECONDS + ${2:-$WAIT}))
    while [ $SECONDS -le "$deadline" ]; do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.05
    done
    return 1
}

# find_window <variable> <name regex> [seconds]: sets the variable to the window's id, or fails
# the step.
find_window() {
    local id
    id=$(wait_window "$2" "${3:-$WAIT}") || fail "no window named /$2/ within ${3:-$WAIT}s"
    printf -v "$1" '%s' "$id"
}

# There is no window manager: focus goes to a window only when asked for.
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null \
        || xdotool windowactivate --sync "$1" 2>/dev/null || true
}

# keys <window id> <key>...: the keys to that window, through the focus; key --window when
# the focus cannot be set.
keys() {
    local id=$1
    shift
    if focus "$id" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]; then
        xdotool key --delay 30 "$@"
    else
        xdotool key --window "$id" --delay 30 "$@"
    fi
}

type_text() {
    local id=$1
    shift
    focus "$id"
    xdotool type --delay 20 "$*"
}

click_at() { # click_at <window id> <x> <y>
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# --- the program ----------------------------------------------------------------------------

start_app() {
    (cd "$work" && exec "$erudan" >>"$work/app.log" 2>&1) &
    app_pid=$!
    find_window frame '^Эрудан'
    log "frame window $frame (pid $app_pid)"
}

stop_app() {
    [ -z "$app_pid" ] && return 0
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
}

# wait_exit <pid> [seconds]: the exit status, or fails when the process does not end in time.
wait_exit() {
    local deadline=$((SECONDS + ${2:-$WAIT}))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -gt "$deadline" ] && return 124
        sleep 0.05
    done
    wait "$1"
}

# --- steps ----------------------------------------------------------------------------------

step_frame() {
    start_app
    local name
    name=$(xdotool getwindowname "$frame")
    [ "$name" = "Эрудан" ] || fail "frame caption is '$name'"
}

step_second_copy() {
    [ -n "$app_pid" ] || start_app
    local before status
    before=$(xdotool search --onlyvisible --name '^Эрудан' | wc -l)
    (cd "$work" && exec "$erudan" >>"$work/second.log" 2>&1) &
    local second=$!
    wait_exit "$second" 10
    status=$?
    [ $status -eq 124 ] && { kill -9 "$second"; fail "the second copy is still running"; }
    [ $status -eq 0 ] || fail "the second copy ended with status $status"
    kill -0 "$app_pid" 2>/dev/null || fail "the first copy ended"
    local after
    after=$(xdotool search --onlyvisible --name '^Эрудан' | wc -l)
    [ "$after" -eq "$before" ] || fail "windows named Эрудан: $before before, $after after"
}

run_step() {
    current=$1
    local t0=$SECONDS
    log "start"
    declare -F "step_$1" >/dev/null || fail "no step named $1"
    "step_$1" || fail "step ended with status $?"
    log "passed in $((SECONDS - t0))s"
}

start_xvfb
for s in "${steps[@]}"; do
    run_step "$s"
done
current=done
stop_app
log "all steps passed: ${steps[*]}"
