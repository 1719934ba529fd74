#!/usr/bin/env bash
# Cross-builds Эрудан for 64-bit Windows on Debian and runs it under Wine.
#   scripts/build-windows.sh [qt|build|test|package|all]    (all by default)
#   scripts/build-windows.sh test [ctest options...]        (e.g. -R tst_cp1251)
#     qt       Qt Base for Windows, built once from Debian's qt6-base source package
#     build    erudan.exe and the test programs against it
#     test     the test programs under wine64 (ctest runs each through scripts/wine-run.sh)
#     package  erudan-<version>-win64.zip, unpacked and started once under Wine, and the
#              installer erudan-<version>-win64-setup.exe, installed, used and uninstalled
#              under Wine (scripts/wine-installer-check.sh)
# Settings (environment):
#   ERUDAN_QT_MINGW        where Qt for Windows is installed and reused
#                          (default ~/.cache/erudan/qt-<host Qt version>-mingw)
#   ERUDAN_WIN_BUILD_DIR   the program's build folder (default build-windows)
#   ERUDAN_JOBS            parallel compile jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

mode=${1:-all}
[ $# -gt 0 ] && shift
ctest_args=("$@") # after "test": handed on to ctest, e.g. -R tst_cp1251
jobs=${ERUDAN_JOBS:-$(nproc)}
build_dir=${ERUDAN_WIN_BUILD_DIR:-build-windows}
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/erudan
host_cmake=/usr/lib/x86_64-linux-gnu/cmake
step() { printf '\n== %s\n' "$*"; }
fail() { echo "build-windows: $*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The host Qt provides moc, rcc and uic to the cross build, so both must be the same version.
scripts/install-missing.sh cmake ninja-build perl dpkg-dev xz-utils qt6-base-dev qt6-base-dev-tools \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_deb_version%%+*}
qt_version=${qt_version#*:}
qt=${ERUDAN_QT_MINGW:-$cache/qt-$qt_version-mingw}
stamp=$qt/erudan-qt-build.txt

# Qt Base for Windows: Core, Gui, Widgets, Network (local sockets), Print Support and Test with
# their platform and image-format plugins; nothing the programs do not use. The record of the
# build is written last, so that a build cut short is never taken for a finished one.
build_qt() {
    # Qt is configured with a copy of the toolchain file in the cache, so that the options (and
    # the reuse of the cache) are the same for every checkout of the sources.
    local qt_toolchain=$cache/mingw-w64-x86_64.cmake
    mkdir -p "$cache"
    cmp -s "$toolchain" "$qt_toolchain" || cp "$toolchain" "$qt_toolchain"
    local options=(-G Ninja -Wno-dev
        -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$qt"
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
        -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
        -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF)
    # A Qt built with other options or another toolchain file (an older cache) is built again.
    local options_text
    options_text="${options[*]} toolchain-sha256=$(sha256sum <"$toolchain" | cut -c1-64)"
    if [ -f "$stamp" ] && grep -qxF "options: $options_text" "$stamp"; then
        step "Qt $qt_version for Windows: reused from $qt"
        cat "$stamp"
        return
    fi
    step "Qt $qt_version for Windows: source package qt6-base $qt_deb_version"
    local src_root=$cache/src
    mkdir -p "$src_root"
    if ! ls "$src_root"/qt6-base_"${qt_deb_version#*:}".dsc >/dev/null 2>&1; then
        if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
            echo "Adding Debian's source archive to apt's sources"
            # The same archive and suites as the binary packages, as deb-src.
            as_root tee /etc/apt/sources.list.d/erudan-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
            as_root apt-get update -qq
        fi
        (cd "$src_root" && apt-get source --download-only "qt6-base=$qt_deb_version") \
            || fail "the source of qt6-base $qt_deb_version (the host Qt's version) is not to be had"

    fi
    local src=$src_root/qtbase-$qt_deb_version
    if [ ! -f "$src/CMakeLists.txt" ]; then
        rm -rf "$src"
        dpkg-source --no-check -x "$src_root"/qt6-base_"${qt_deb_version#*:}".dsc "$src" >/dev/null
    fi

    local qt_build=$cache/build-qt-$qt_version-mingw
    # Pitfalls of this source: it lacks wintab.h (no tablet events), and the Windows platform
    # plugin of 6.4.2 does not build with OpenGL off, so OpenGL stays on. Every third-party
    # library is Qt's own copy, so the package needs no DLL beyond Qt's and MinGW's.
    # A build cut short (by CI's time limit, say) goes on where it stopped, as long as it was
    # configured the same way; its time so far is added up in the record.
    local options_file=$qt_build/erudan-options.txt
    local spent_file=$qt_build/erudan-seconds.txt
    if [ ! -f "$options_file" ] || [ "$(cat "$options_file")" != "$options_text" ]; then
        rm -rf "$qt_build" "$qt"
        mkdir -p "$qt_build"
        echo 0 >"$spent_file"
        step "Qt $qt_version for Windows: configure ($jobs jobs, $(nproc) cores)"
        local started=$SECONDS
        cmake -S "$src" -B "$qt_build" "${options[@]}" >"$cache/qt-configure.log" 2>&1 \
            || { tail -60 "$cache/qt-configure.log"; fail "Qt configure failed"; }
        echo $((SECONDS - started)) >"$spent_file"
        echo "$options_text" >"$options_file"
    else
        step "Qt $qt_version for Windows: going on with the build in $qt_build" \
            "($(cat "$spent_file") s spent before)"
    fi
    step "Qt $qt_version for Windows: build ($jobs jobs, $(nproc) cores)"
    local started=$SECONDS
    # The time is added up even when the build is stopped from outside.
    trap 'echo $(($(cat "$spent_file") + SECONDS - started)) >"$spent_file"; exit 143' TERM INT
    cmake --build "$qt_build" --parallel "$jobs" >"$cache/qt-build.log" 2>&1 \
        || { tail -60 "$cache/qt-build.log"; fail "Qt build failed (log: $cache/qt-build.log)"; }
    cmake --install "$qt_build" >/dev/null
    trap - TERM INT
    local seconds=$(($(cat "$spent_file") + SECONDS - started))
    {
        echo "Qt $qt_version ($qt_deb_version) for x86_64-w64-mingw32, built $(date -u '+%F %H:%M UTC')"
        echo "build time: ${seconds} s with $jobs jobs on $(nproc) cores"
        echo "installed size: $(du -sm "$qt" | cut -f1) MB"
        echo "options: $options_text"
    } >"$stamp.new"
    mv "$stamp.new" "$stamp"
    rm -rf "$qt_build"
    cat "$stamp"
}

mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
# As Windows paths on drive Z:, so that Qt finds its own folders from its DLL whatever the
# current drive.
export WINEPATH="Z:$qt/bin;Z:$mingw_runtime;Z:/usr/x86_64-w64-mingw32/lib"
export QT_PLUGIN_PATH="Z:$qt/plugins" # handed on by scripts/wine-run.sh

# libxlsxwriter for Windows, for erudan-journal's .xlsx export: a static library built once
# from Debian's source package with zlib for MinGW (some seconds), reused while it is there.
build_xlsxwriter() {
    scripts/install-missing.sh libz-mingw-w64-dev
    local version
    version=$(apt-cache showsrc libxlsxwriter 2>/dev/null | sed -n 's/^Version: //p' | head -1)
    [ -n "$version" ] || { echo "no source package libxlsxwriter: erudan-journal exports CSV only"; return; }
    xlsxwriter=$cache/xlsxwriter-${version%-*}-mingw
    [ -f "$xlsxwriter/lib/libxlsxwriter.a" ] && return
    step "libxlsxwriter $version for Windows"
    local src=$cache/src/libxlsxwriter
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt-get source --download-only "libxlsxwriter=$version" >/dev/null)
    tar -xzf "$src"/libxlsxwriter_*.orig.tar.gz -C "$src"
    local dir
    dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d | head -1)
    cmake -S "$dir" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$xlsxwriter.part" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
    cmake --build "$src/build" --parallel "$jobs" >/dev/null
    cmake --install "$src/build" >/dev/null
    rm -rf "$xlsxwriter" && mv "$xlsxwriter.part" "$xlsxwriter"
}

build_program() {
    [ -f "$stamp" ] || fail "no Qt for Windows in $qt: run $0 qt first"
    xlsxwriter=
    build_xlsxwriter
    # Qt built here has no translations of its own: Debian's, of the same Qt version, go where
    # the test programs' Qt looks for them.
    scripts/install-missing.sh qt6-translations-l10n
    mkdir -p "$qt/translations"
    cp -u /usr/share/qt6/translations/qtbase_ru.qm "$qt/translations/"
    step "Эрудан for Windows in $build_dir"
    local started=$SECONDS
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$qt${xlsxwriter:+;$xlsxwriter}" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$source_dir/scripts/wine-run.sh;--qttest" \
        -DERUDAN_BUILD_TESTS=ON -DERUDAN_BUILD_BENCH=OFF -DERUDAN_BUILD_FUZZ=OFF >/dev/null
    cmake --build "$build_dir" --parallel "$jobs"
    echo "program and tests built in $((SECONDS - started)) s with $jobs jobs"
}

# Wine needs an X display even for Qt's offscreen platform: a private Xvfb for this run.
xvfb_pid=
start_display() {
    [ -n "$xvfb_pid" ] && return
    # fonts-wine: the fonts Windows programs expect (Tahoma and others), so that screenshots show
    # real metrics.
    scripts/install-missing.sh wine64 xvfb xauth fonts-wine
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
    xvfb_pid=$!
    local waited=0
    until [ -s "$fd_file" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
        [ $waited -lt 100 ] || fail "Xvfb gave no display number"
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=:$(cat "$fd_file")
    rm -f "$fd_file"
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
}

# One Wine prefix made once per build folder; every run under Wine starts from a copy of it.
make_wine_template() {
    start_display
    export ERUDAN_WINE_TEMPLATE=$PWD/$build_dir/wine-template
    [ -f "$ERUDAN_WINE_TEMPLATE/system.reg" ] && return
    step "Wine prefix for the runs"
    rm -rf "$ERUDAN_WINE_TEMPLATE"
    WINEPREFIX=$ERUDAN_WINE_TEMPLATE WINEDEBUG=-all /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$ERUDAN_WINE_TEMPLATE /usr/lib/wine/wineserver -w
    [ -f "$ERUDAN_WINE_TEMPLATE/system.reg" ] || fail "wineboot made no prefix"
}

run_tests() {
    make_wine_template
    step "Tests under wine64"
    # Qt's offscreen platform on Windows reads fonts from one folder only, and there are none
    # in a Qt built here: the fonts the Linux tests use, gathered in one folder.
    scripts/install-missing.sh fonts-liberation fonts-dejavu-core
    local fonts=$PWD/$build_dir/test-fonts
    mkdir -p "$fonts"
    ln -sf /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf "$fonts"/
    export QT_QPA_FONTDIR="Z:$fonts"
    echo "Not run under Wine: e2e and x11_* (they start programs natively and look at them"
    echo "through X11), and the benchmarks and fuzz targets (not built for Windows)."
    local started=$SECONDS
    # Wine now and then loses a process under load; a test that fails is run once more, so that
    # only a fault that repeats fails the stage (ctest's output shows every run). A --repeat of
    # the caller's own (until-fail:5, say) stands instead.
    local repeat=(--repeat until-pass:2)
    case " ${ctest_args[*]} " in *" --repeat "*) repeat=() ;; esac
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300 \
        "${repeat[@]}" "${ctest_args[@]}"
    echo "tests under Wine ran in $((SECONDS - started)) s with $jobs in parallel"
}

# The portable package: made by CPack, checked for what it must hold, unpacked into a fresh
# folder and started once under Wine with Qt's Windows platform, with nothing from the build
# tree on its DLL or plugin path.
package() {
    make_wine_template
    scripts/install-missing.sh xdotool imagemagick python3 nsis util-linux openbox
    step "erudan-<version>-win64.zip"
    rm -f "$build_dir"/erudan-*-win64.zip
    (cd "$build_dir" && cpack -G ZIP >/dev/null)
    local zips=("$build_dir"/erudan-*-win64.zip)
    [ -f "${zips[0]}" ] || fail "cpack made no erudan-*-win64.zip"
    local zip=${zips[0]}
    local listing
    listing=$(python3 -m zipfile -l "$zip")
    echo "$listing"
    local names
    names=$(tail -n +2 <<<"$listing" | cut -d' ' -f1 | grep -v '/$')
    echo "$(basename "$zip"): $(du -k "$zip" | cut -f1) KB, $(wc -l <<<"$names") files," \
        "$(tail -n +2 <<<"$listing" | awk '{ s += $NF } END { printf "%d", s / 1024 }') KB unpacked"
    local top
    top=$(basename "$zip" .zip)
    for entry in erudan.exe erudan-check.exe erudan-convert.exe erudan-journal.exe erudan-editor.exe \
        qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll Qt6PrintSupport.dll \
        libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll plugins/platforms/qwindows.dll \
        translations/qtbase_ru.qm examples/math.tst LICENSE.txt licenses/Qt.txt licenses/LGPL-3.0.txt \
        licenses/GPL-3.0.txt licenses/GCC-runtime-exception.txt licenses/MinGW-w64.txt; do
        grep -Fxq "$top/$entry" <<<"$names" || fail "the package lacks $entry"
    done
    grep -Eq "^$top/plugins/imageformats/[^/]+\.dll$" <<<"$names" \
        || fail "the package has no image-format plugin"

    step "The package started once under Wine"
    local run
    run=$(mktemp -d)
    python3 -m zipfile -e "$zip" "$run"
    local catalogue=$run/spisok.dat
    (
        unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR
        export WINEPREFIX=$run/prefix WINEDEBUG=-all
        local wine=/usr/lib/wine/wine64
        mkdir "$WINEPREFIX"
        cp -a "$ERUDAN_WINE_TEMPLATE"/*.reg "$ERUDAN_WINE_TEMPLATE"/dosdevices "$WINEPREFIX"/
        cp -al "$ERUDAN_WINE_TEMPLATE"/drive_c "$WINEPREFIX"/
        # A window manager draws the frame's caption and lets the frame fill the screen.
        local wm=
        if command -v openbox >/dev/null; then
            openbox --sm-disable >/dev/null 2>&1 &
            wm=$!
        fi
        local answer expected=${top#erudan-}
        expected="erudan-check ${expected%-win64}"
        answer=$("$wine" "$run/$top/erudan-check.exe" --version </dev/null)
        echo "erudan-check.exe --version: $answer"
        [ "$answer" = "$expected" ] || fail "erudan-check.exe --version did not answer \"$expected\""
        answer=$("$wine" "$run/$top/erudan-convert.exe" --version </dev/null)
        echo "erudan-convert.exe --version: $answer"
        [ "$answer" = "${expected/erudan-check/erudan-convert}" ] \
            || fail "erudan-convert.exe --version did not answer \"${expected/erudan-check/erudan-convert}\""
        "$wine" "$run/$top/erudan.exe" </dev/null >"$run/erudan.log" 2>&1 &
        local program=$!
        trap '/usr/lib/wine/wineserver -k 2>/dev/null || true
              wait "$program" 2>/dev/null || true
              [ -z "$wm" ] || kill "$wm" 2>/dev/null || true' EXIT
        local started=$SECONDS window=
        # wait_for WHAT COMMAND...: polls the command for up to a minute.
        wait_for() {
            local what=$1
            shift
            until "$@"; do
                [ $((SECONDS - started)) -lt 60 ] || { cat "$run/erudan.log"; fail "$what"; }
                sleep 0.25
            done
        }
        frame_named() { window=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$window" ]; }
        wait_for "no window named Эрудан" frame_named '^Эрудан$'
        echo "frame \"$(xdotool getwindowname "$window")\" up after $((SECONDS - started)) s"
        local windir
        windir=$("$wine" cmd /c echo %WINDIR% | tr -d '\r')
        echo "Windows directory under Wine: $windir"
        local list=$WINEPREFIX/drive_c/windows/spisok.dat
        # Alt, Enter: the menu "Файл"; its second item opens the catalogue, which writes the
        # default list on its first start.
        xdotool windowfocus "$window" 2>/dev/null || true
        xdotool key --window "$window" alt
        xdotool key --delay 200 Return Down Return
        wait_for "no spisok.dat in $windir" test -s "$list"
        cp "$list" "$catalogue"
        xdotool key Escape
        # Its first item opens a test file through Qt's dialog: a sample test by its full name.
        started=$SECONDS
        xdotool key --delay 200 alt Return Return
        local dialog=
        dialog_open() { dialog=$(xdotool search --name '^Открыть$' 2>/dev/null | head -1) && [ -n "$dialog" ]; }
        wait_for "the file dialog did not open" dialog_open
        xdotool type --delay 20 "$("$wine" winepath -w "$run/$top/examples/math.tst" 2>/dev/null | tr -d '\r')"
        xdotool key Return
        wait_for "the sample test did not load" frame_named '^Эрудан - \['
        echo "frame \"$(xdotool getwindowname "$window")\" with the sample test examples\\math.tst"
        import -window root "$PWD/$build_dir/erudan-wine.png"
    )
    # The catalogue the first start writes, in code page 1251 as on every system.
    printf '1\r\n"Основной раздел"\r\n0\r\n' | iconv -f UTF-8 -t CP1251 | cmp - "$catalogue" \
        || fail "spisok.dat written under Wine differs from the default list"
    echo "spisok.dat in the Windows directory, $(wc -c <"$catalogue") bytes, as on Linux:"
    od -An -tx1 "$catalogue"
    echo "screenshot: $build_dir/erudan-wine.png"
    rm -rf "$run"

    step "erudan-<version>-win64-setup.exe"
    rm -f "$build_dir"/erudan-*-win64-setup.exe
    (cd "$build_dir" && cpack -G NSIS >/dev/null)
    local setups=("$build_dir"/erudan-*-win64-setup.exe)
    [ -f "${setups[0]}" ] || fail "cpack made no erudan-*-win64-setup.exe"
    echo "$(basename "${setups[0]}"): $(du -k "${setups[0]}" | cut -f1) KB"
    step "The installer under Wine: installed, used and uninstalled silently"
    scripts/wine-installer-check.sh "${setups[0]}" "$build_dir"
}

case "$mode" in
qt) build_qt ;;
build) build_qt; build_program ;;
test) run_tests ;;
package) package ;;
all) build_qt; build_program; run_tests; package ;;
*) fail "usage: $0 [qt|build|test|package|all]" ;;
esac
