#!/usr/bin/env bash
# The test suite built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer: a use
# after free, an overflow, a leak or undefined behaviour anywhere a test reaches (the programs the
# tests start too) ends that program with a report, and its test fails.
#   .ci/sanitize.sh [build|test|all]     (default all)
#   ERUDAN_SANITIZE_BUILD_DIR   the build folder (default build-sanitize)
#   ERUDAN_JOBS                 parallel compile and test jobs (default: the cores)
# The options below are what CI runs with; to run one test by hand in the same way:
#   eval "$(.ci/sanitize.sh env)"; ctest --test-dir build-sanitize -R tst_editor
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
build=${ERUDAN_SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${ERUDAN_JOBS:-$(nproc)}

# Every error stops the program (no recovering from a finding); float-to-int conversions out of
# range are checked too, since the legacy tables hold floats that become counts and indexes.
sanitizers=-fsanitize=address,undefined,float-cast-overflow
flags="$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 keeps the stacks whole and builds in half the time of -O2; -g1 is enough for file:line.
optimise="-O1 -g1 -DNDEBUG"

# Leaks are looked for: the only leak the suite shows is libdbus's, the accessibility bus that Qt
# opens on an X display (.ci/sanitize-leaks.supp); none of the offscreen tests leaks.
print_env() {
    local supp
    supp=$(realpath .ci/sanitize-leaks.supp)
    echo "export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    echo "export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0"
    echo "export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
}

build_suite() {
    # The same packages as the suite itself (dev.sh test); gcc brings its sanitizer runtimes.
    ./dev.sh install
    echo "== sanitizer build ($sanitizers) in $build with $jobs jobs"
    local at=$SECONDS
    # Warnings are the main build's business: the sanitizers make gcc warn where it need not.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS="$flags" \
          -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
          -DERUDAN_BUILD_BENCH=OFF -DERUDAN_WERROR=OFF >/dev/null
    cmake --build "$build" --parallel "$jobs"
    echo "== sanitizer build: $((SECONDS - at)) s"
}

test_suite() {
    eval "$(print_env)"
    echo "== the suite under the sanitizers, $jobs at a time"
    local at=$SECONDS status=0
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" || status=$?
    echo "== the suite under the sanitizers: $((SECONDS - at)) s"
    return $status
}

case "$mode" in
build) build_suite ;;
test) test_suite ;;
all)
    build_suite
    test_suite
    ;;
env) print_env ;;
*)
    echo "usage: $0 [build|test|all|env]" >&2
    exit 2
    ;;
esac
