# shellcheck shell=bash
# Running Windows programs under Wine. Sourced after common.sh.
#   wine, wineserver      the programs (ERUDAN_WINE names another wine64)
#   prefix_from_template TEMPLATE PREFIX
#                         a new Wine prefix PREFIX, made in a moment from TEMPLATE: the registry
#                         and the folders copied (Wine rewrites them), the files under drive_c
#                         shared by hard links (read by all and replaced, never written in place)
#   wait_for SECONDS WHAT COMMAND...
#                         runs COMMAND until it succeeds, for SECONDS at the most; then fails
#                         with WHAT, after printing the file wait_log names, if any
#   window_named PATTERN  whether a window's name matches PATTERN; its id in window
wine=${ERUDAN_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
wait_log=
window=

prefix_from_template() {
    mkdir "$2"
    cp -a "$1"/*.reg "$1"/.update-timestamp "$1"/dosdevices "$2"/
    cp -al "$1"/drive_c "$2"/
}

wait_for() {
    local until=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        if [ $SECONDS -ge $until ]; then
            [ -z "$wait_log" ] || cat "$wait_log"
            fail "$what"
        fi
        sleep 0.25
    done
}

window_named() { window=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$window" ]; }
