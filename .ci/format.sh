#!/usr/bin/env bash
# CI: every tracked C++ file is as clang-format writes it (scripts/format.sh fixes them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh clang-format
echo "== clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -n1) over $(git ls-files -- '*.cpp' '*.h' | wc -l) files"
scripts/format.sh --check
