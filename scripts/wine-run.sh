#!/usr/bin/env bash
# Runs one Windows program under wine64 in a Wine prefix of its own, made in a moment from a
# template prefix by hard links, and removed afterwards. Each run thus has its own C:\windows
# (where the catalogue lives), registry and temporary folder, as each Linux test has its own
# XDG folders, and test programs can run in parallel.
#   wine-run.sh [--qttest] program.exe [arguments...]
# --qttest: a Qt Test program, whose console output does not reach a pipe under Wine: its
# results are written to a file and printed from there.
# Environment: ERUDAN_WINE_TEMPLATE (the template prefix), DISPLAY (Wine needs an X display
# even for Qt's offscreen platform), WINEPATH (the folders of the DLLs).
set -euo pipefail

qttest=false
if [ "${1:-}" = --qttest ]; then
    qttest=true
    shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--qttest] program.exe [arguments...]" >&2; exit 2; }
template=${ERUDAN_WINE_TEMPLATE:?the template Wine prefix}
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/wine.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/erudan-wine.XXXXXX")
export WINEPREFIX=$work/prefix
export WINEDEBUG=${WINEDEBUG:--all}
finish() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

prefix_from_template "$template" "$WINEPREFIX"

# Wine keeps the QT_ variables of the Unix side from Windows programs and hands on WINEQT_ ones
# under their QT_ names: so QT_QPA_PLATFORM and the others that ctest sets reach the program.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)

status=0
if $qttest; then
    results=$work/results.txt
    "$wine" "$@" -o "Z:$results,txt" </dev/null || status=$?
    if [ -f "$results" ]; then
        cat "$results"
    else
        echo "wine-run: $(basename "$1") wrote no results (status $status)"
    fi
else
    "$wine" "$@" </dev/null || status=$?
fi
exit $status
