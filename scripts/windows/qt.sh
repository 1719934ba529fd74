# shellcheck shell=bash
# The step "qt" of scripts/build-windows.sh: Qt Base for Windows, built once from Debian's
# qt6-base source package (sourced by it).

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
        add_debian_source_archive qt6-base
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
