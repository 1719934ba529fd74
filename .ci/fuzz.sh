#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Any finding (crash, sanitizer report, leak, timeout) fails the run; the input is kept in
# $out/<target>/ for the regression fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ERUDAN_FUZZ_SECONDS:-60}
build=${ERUDAN_FUZZ_BUILD_DIR:-build-fuzz}
out=${ERUDAN_FUZZ_OUT:-$build/findings}

need=(clang-14 libclang-rt-14-dev)
scripts/install-missing.sh "${need[@]}"
clangxx=$(command -v clang++-14 || command -v clang++)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" \
      -DERUDAN_BUILD_FUZZ=ON -DERUDAN_BUILD_TESTS=OFF -DERUDAN_BUILD_BENCH=OFF \
      ${ERUDAN_WERROR:+-DERUDAN_WERROR=$ERUDAN_WERROR} >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" --target $targets

status=0
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus" "$out/$t"
    # Seeds: the committed corpus of this target, the sample tests and the test fixtures.
    seeds=()
    for d in "fuzz/corpus/$t" examples tests/data; do
        [ -d "$d" ] && seeds+=("$d")
    done
    echo "== $t for ${seconds}s"
    if ! "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
            -artifact_prefix="$out/$t/" -print_final_stats=1 "$corpus" "${seeds[@]}" \
            >"$out/$t.log" 2>&1; then
        echo "!! $t found a fault:"; tail -40 "$out/$t.log"; status=1
    else
        grep -E '^(stat::number_of_executed_units|Done )' "$out/$t.log" || true
    fi
done
exit $status
