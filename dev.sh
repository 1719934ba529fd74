#!/usr/bin/env bash
# Set up a Debian machine for Эрудан, build it, and start it or run its tests.
#   ./dev.sh run    install what is missing, build, start the program
#   ./dev.sh test   install what is missing, build, run the whole test suite
#   ./dev.sh install  install what building and testing need, and nothing more
# ERUDAN_BUILD_DIR names the build folder (build/ by default); ERUDAN_WERROR=ON makes compiler
# warnings errors, as CI does.
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
build_dir=${ERUDAN_BUILD_DIR:-build}

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
          qt6-translations-l10n libgl-dev libxcb1-dev fonts-liberation fonts-dejavu-core
          libxlsxwriter-dev)
if [ "$mode" = test ] || [ "$mode" = install ]; then
    # Xlib for the exam mode's second X client; unzip reads the .xlsx exports back, locales
    # gives the Russian C locale they are checked under, poppler-utils draws the class sheet's
    # PDF and fontconfig's tools are held against the fonts Qt finds.
    packages+=(libx11-dev unzip locales poppler-utils fontconfig)
    packages+=(libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox
              at-spi2-core dbus-daemon python3-pyatspi orca speech-dispatcher
              speech-dispatcher-espeak-ng)
fi

scripts/install-missing.sh "${packages[@]}"
[ "$mode" = install ] && exit 0

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      ${ERUDAN_WERROR:+-DERUDAN_WERROR=$ERUDAN_WERROR}
cmake --build "$build_dir" --parallel

case "$mode" in
run)
    exec "$build_dir/erudan"
    ;;
test)
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
