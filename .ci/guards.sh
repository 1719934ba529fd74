#!/usr/bin/env bash
# CI's guards beside the suite: the suite under the sanitizers (.ci/sanitize.sh) and clang-tidy
# (.ci/tidy.sh) over the sources of a build folder that is already built (the suite's own).
#   .ci/guards.sh [build folder]      (default: ERUDAN_BUILD_DIR, else build)
# clang-tidy runs at the lowest priority beside the sanitizer build and tests: it takes what
# they leave of the cores (links, tests waiting on their processes and displays) and slows
# neither much; both are seen to their end, and either failing fails the guards.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ERUDAN_BUILD_DIR:-build}}
started=$SECONDS
# Installed first, one after the other: two package installs at once would fight over the lock.
./dev.sh install
scripts/install-missing.sh clang-tidy-14
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT

(
    at=$SECONDS
    nice -n 19 bash .ci/tidy.sh "$build" || exit $?
    echo "== clang-tidy ended after $((SECONDS - at)) s"
) >"$tidy_log" 2>&1 &
tidy_pid=$!

sanitize=0
bash .ci/sanitize.sh all || sanitize=$?
echo "== sanitizer stage ended after $((SECONDS - started)) s; clang-tidy:"
tidy=0
wait "$tidy_pid" || tidy=$?
cat "$tidy_log"
echo "Guards: $((SECONDS - started)) s on $(nproc) cores (sanitizers: status $sanitize," \
    "clang-tidy: status $tidy)"
[ "$sanitize" -eq 0 ] && [ "$tidy" -eq 0 ]
