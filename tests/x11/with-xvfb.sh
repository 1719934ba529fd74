#!/usr/bin/env bash
# Runs a command on a private X server of 1280 x 1024 pixels, with openbox as the window manager
# when --wm is given, and ends both afterwards. The display is the one Xvfb picks itself.
#
#   with-xvfb.sh [--wm] <command> [argument...]
#
# DISPLAY is set for the command, QT_QPA_PLATFORM is xcb; the command's status is the script's.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$(dirname "$0")/../../scripts/lib/x.sh"

wm=false
if [ "${1:-}" = --wm ]; then
    wm=true
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--wm] command..." >&2; exit 2; }

work=$(mktemp -d /tmp/erudan-x11.XXXXXX)
trap 'stop_x; rm -rf "$work"' EXIT

start_xvfb "$work"
if $wm; then
    start_openbox "$work"
fi

export QT_QPA_PLATFORM=xcb
"$@"
