#!/usr/bin/env bash
# clang-format over every C++ file git tracks, with the repository's .clang-format.
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; names each place that differs and fails
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if [ "${1:-}" = --check ]; then
    options=(--dry-run -Werror)
else
    options=(-i)
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 "$clang_format" "${options[@]}"
