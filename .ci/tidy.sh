#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy over our own C++ sources, every finding an error.
#   .ci/tidy.sh [build folder] [file...]
# The build folder (default build) must have been configured and built: its
# compile_commands.json says how each file is compiled, and the files the build generates (moc)
# must be there. Without files, every tracked .cpp file that folder compiles is checked; our own
# headers are checked where those files include them.
#   ERUDAN_JOBS   files checked at once (default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
jobs=${ERUDAN_JOBS:-$(nproc)}

scripts/install-missing.sh clang-tidy-14
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
db=$build/compile_commands.json
[ -f "$db" ] || { echo "tidy: no $db: configure and build $build first" >&2; exit 2; }

if [ $# -gt 0 ]; then
    files=("$@")
else
    # The tracked sources the build compiles (not Windows-only files, not generated ones).
    mapfile -t files < <(comm -12 <(git ls-files -- '*.cpp' | sort) \
        <(grep -o '"file": *"[^"]*"' "$db" | sed 's/.*"\([^"]*\)"$/\1/' \
              | sed "s|^$(pwd)/||" | sort -u))
fi
log=$build/clang-tidy.log
echo "== $($tidy --version | grep -o 'version [0-9.]*') over ${#files[@]} files, $jobs at a time"
at=$SECONDS
status=0
printf '%s\0' "${files[@]}" \
    | xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet >"$log" 2>"$log.stderr" || status=$?
findings=$(grep -cE '(warning|error): .*\[[a-z-]+[a-zA-Z.,-]*\]$' "$log" || true)
echo "== clang-tidy: $findings findings in $((SECONDS - at)) s (log: $log)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    cat "$log"
    grep -v 'warnings generated\.$\|^Suppressed \|^Use -header-filter\|NOLINT' "$log.stderr" || true
    exit 1
fi
