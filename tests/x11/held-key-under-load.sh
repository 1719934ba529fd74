#!/usr/bin/env bash
# The held-key check of x11_keyboard (Enter held through the last question leaves the result
# window open) run again and again beside busy processes, without and with a window manager:
# on a busy machine the X server's repeats of a held key reach the program unmarked.
#
#   tests/x11/held-key-under-load.sh [build dir] [runs] [busy processes]
#
# Defaults: build, 10 runs of each variant, 4 busy processes (ended with the script). Prints,
# for each variant, how many runs passed and the load average at the end.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd) || exit 2
runs=${2:-10}
busy=${3:-4}
check=$build/tests/x11/x11_keyboard
[ -x "$check" ] || { echo "no $check: build first" >&2; exit 2; }

work=$(mktemp -d /tmp/erudan-heldkey.XXXXXX)
busy_pids=()
trap 'kill "${busy_pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
for _ in $(seq "$busy"); do
    bash -c 'while :; do :; done' &
    busy_pids+=($!)
done

failed=0
for variant in nowm openbox; do
    wm=()
    expect=0
    if [ "$variant" = openbox ]; then
        wm=(--wm)
        expect=1
    fi
    passed=0
    for run in $(seq "$runs"); do
        if ERUDAN_EXPECT_WM=$expect ERUDAN_X11_SHOTS=$work ERUDAN_X11_VARIANT=$variant \
            XDG_RUNTIME_DIR=$work/runtime QT_LOGGING_RULES='qt.qpa.*=false' \
            timeout 120 bash "$here/with-xvfb.sh" "${wm[@]}" "$check" heldEnterLeavesTheResultOpen \
            >"$work/run.log" 2>&1; then
            passed=$((passed + 1))
        else
            echo "$variant, run $run failed:"
            grep -E 'FAIL|Loc' "$work/run.log" | sed 's/^/    /'
        fi
    done
    echo "$variant: $passed of $runs passed beside $busy busy processes (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    [ "$passed" -eq "$runs" ] || failed=1
done
exit "$failed"
