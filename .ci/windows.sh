#!/usr/bin/env bash
# CI's Windows stage: Qt for Windows (reused when the machine still has it), erudan.exe and the
# test programs, the tests under Wine, the .zip started once; all within a time budget.
#   .ci/windows.sh [budget in seconds]     (default: ERUDAN_WINDOWS_BUDGET, else 80 minutes)
# A step starts only when its estimate fits in the time left, and is stopped when the budget is
# spent. A step left out or stopped for want of time is reported loudly with its figures and
# fails CI, since a green CI must mean that Windows was built and tested; with
# ERUDAN_CI_SKIP_WINDOWS=1 it is reported the same way and fails nothing. A step that fails is a
# fault and fails CI whatever the setting.
# The summary goes to stdout and to $ERUDAN_WIN_BUILD_DIR/windows-stage.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/windows.sh

budget=${1:-${ERUDAN_WINDOWS_BUDGET:-4800}}
export ERUDAN_WIN_BUILD_DIR=${ERUDAN_WIN_BUILD_DIR:-build-windows}
summary=$ERUDAN_WIN_BUILD_DIR/windows-stage.txt
mkdir -p "$ERUDAN_WIN_BUILD_DIR"
: >"$summary"
cores=$(nproc)
export ERUDAN_JOBS=${ERUDAN_JOBS:-$cores}
started=$SECONDS

# CPU time of each step (seconds of one core, user + system), measured on the 15-core machine
# where this stage was written: Qt 2654 s (345 s there with 12 jobs; 1378 s with 2 jobs pinned
# to 2 cores), the program and its tests 321 s, the tests under Wine 233 s one after another
# (the longest alone 95 s), the package 11 s. A step is estimated at its CPU time divided by the
# cores, plus a quarter and half a minute.
qt_cpu=2700
program_cpu=350
tests_cpu=400
package_cpu=200 # the .zip 11 s, the installer made in 18 s and checked under Wine in about a minute
estimate() { echo $(($1 * 5 / 4 / cores + 30)); }

note() { echo "$*" | tee -a "$summary"; }
left() { echo $((budget - (SECONDS - started))); }
minutes() { awk -v s="$1" 'BEGIN { printf "%.1f min", s / 60 }'; }

qt_stamp() {
    windows_qt_location
    echo "$stamp"
}

# Ends the stage for want of time: what did not run, and why, in figures.
out_of_time() {
    local step=$1 why=$2 rest=$3
    {
        echo
        echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
        echo "!! WINDOWS STAGE INCOMPLETE: $step"
        echo "!! $why"
        echo "!! not run: $rest"
        echo "!! budget $(minutes "$budget") on $cores cores, used $(minutes $((SECONDS - started)))"
        echo "!! The Qt build keeps what it has done in its cache folder and goes on from there"
        echo "!! on the next run on this machine; or run .ci/windows.sh on its own, with a budget"
        echo "!! of its own (about $(minutes "$(estimate $((qt_cpu + program_cpu + tests_cpu + package_cpu)))")" \
            "from scratch on $cores cores)."
        if [ "${ERUDAN_CI_SKIP_WINDOWS:-}" = 1 ]; then
            echo "!! ERUDAN_CI_SKIP_WINDOWS=1: the stage is allowed to stay incomplete."
        else
            echo "!! This fails CI; ERUDAN_CI_SKIP_WINDOWS=1 lets a run go on without Windows."
        fi
        echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
    } | tee -a "$summary"
    [ "${ERUDAN_CI_SKIP_WINDOWS:-}" = 1 ] && exit 0
    exit 3
}

# run_step NAME ESTIMATE REST MODE: scripts/build-windows.sh MODE, if its estimate fits and
# within the time left.
run_step() {
    local name=$1 need=$2 rest=$3 mode=$4
    local have
    have=$(left)
    if [ "$need" -gt "$have" ]; then
        out_of_time "$name: not started" \
            "estimated $(minutes "$need") on $cores cores, $(minutes "$have") left" "$name, $rest"
    fi
    local at=$SECONDS status=0
    note "== $name: estimated $(minutes "$need"), $(minutes "$have") left"
    timeout --kill-after=30 "$have" scripts/build-windows.sh "$mode" || status=$?
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        out_of_time "$name: stopped at the end of the budget" \
            "ran $(minutes $((SECONDS - at))) against an estimate of $(minutes "$need")" \
            "the rest of $name, $rest"
    fi
    [ $status -eq 0 ] || { note "!! $name failed (status $status)"; exit "$status"; }
    note "== $name: done in $(minutes $((SECONDS - at)))"
}

note "Windows stage: budget $(minutes "$budget") on $cores cores"
if [ -f "$(qt_stamp)" ]; then
    qt_need=30
else
    qt_need=$(estimate $qt_cpu)
fi
run_step "Qt for Windows" "$qt_need" "erudan.exe, the tests under Wine, the .zip" qt
run_step "erudan.exe and the test programs" "$(estimate $program_cpu)" \
    "the tests under Wine, the .zip" build
tests_need=$(estimate $tests_cpu)
[ "$tests_need" -ge 150 ] || tests_need=150 # the longest test takes its time on any machine
run_step "the tests under Wine" "$tests_need" "the .zip" test
run_step "the .zip and the installer, checked under Wine" "$(estimate $package_cpu)" "nothing else" package
note "Windows stage: complete in $(minutes $((SECONDS - started)))"
