# shellcheck shell=bash
# The step "build" of scripts/build-windows.sh: erudan.exe and the test programs against Qt for
# Windows (sourced by it).

# libxlsxwriter for Windows, for erudan-journal's .xlsx export: a static library built once
# from Debian's source package with zlib for MinGW (some seconds), reused while it is there.
build_xlsxwriter() {
    need_packages libz-mingw-w64-dev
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
    need_packages qt6-translations-l10n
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
