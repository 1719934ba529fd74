#!/usr/bin/env bash
# Takes the screenshots of docs/teacher-guide.ru.md from the real program: installs the build
# into a scratch prefix (so that the program finds its sample tests as an installed one does),
# runs it on a private X server with openbox drawing the window frames, drives it with xdotool
# through the end-to-end test's helpers and writes docs/images/*.png.
#
#   docs/make-screenshots.sh [build dir]     (default: build; build it first)
#
# Needs xvfb, xdotool, x11-utils, imagemagick and openbox (./dev.sh test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
[ -x "$build_dir/erudan" ] || { echo "no $build_dir/erudan: build first" >&2; exit 1; }

prefix=$(mktemp -d /tmp/erudan-shots.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

ERUDAN_E2E_STEPS=$PWD/docs/screenshot-steps.sh \
    bash tests/e2e/e2e.sh "$prefix/bin/erudan" . docs/images guide_shots
