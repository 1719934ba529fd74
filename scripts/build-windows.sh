#!/usr/bin/env bash
# Cross-builds Эрудан for 64-bit Windows on Debian and runs it under Wine.
#   scripts/build-windows.sh [qt|build|test|package|all]    (all by default)
#   scripts/build-windows.sh test [ctest options...]        (e.g. -R tst_cp1251)
#     qt       Qt Base for Windows, built once from Debian's qt6-base source package
#              (scripts/windows/qt.sh); the first time, it adds Debian's source archive to
#              apt's sources (add_debian_source_archive, scripts/lib/system.sh)
#     build    erudan.exe and the test programs against it (scripts/windows/program.sh)
#     test     the test programs under wine64 (ctest runs each through scripts/wine-run.sh;
#              scripts/windows/tests.sh)
#     package  erudan-<version>-win64.zip, unpacked and started once under Wine, and the
#              installer erudan-<version>-win64-setup.exe, installed, used and uninstalled
#              under Wine (scripts/windows/package.sh, scripts/wine-installer-check.sh)
# Settings (environment): see scripts/lib/windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/system.sh
source scripts/lib/x.sh
source scripts/lib/wine.sh
source scripts/lib/windows.sh
for part in qt program tests package; do source "scripts/windows/$part.sh"; done

mode=${1:-all}
[ $# -gt 0 ] && shift
ctest_args=("$@") # after "test": handed on to ctest, e.g. -R tst_cp1251
windows_settings

# Each step in a shell of its own, so that what one starts (an X display, its traps) ends with
# it; a step that fails ends the script (no step stands in an && list, where bash would not).
case "$mode" in
qt) (build_qt) ;;
build)
    (build_qt)
    (build_program)
    ;;
test) (run_tests) ;;
package) (package) ;;
all)
    (build_qt)
    (build_program)
    (run_tests)
    (package)
    ;;
*) fail "usage: $0 [qt|build|test|package|all]" ;;
esac
