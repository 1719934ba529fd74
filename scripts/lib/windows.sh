# shellcheck shell=bash
# The settings of the Windows cross build and what its steps share. Sourced after common.sh,
# x.sh and wine.sh, from the source folder.
# Settings (environment):
#   ERUDAN_QT_MINGW        where Qt for Windows is installed and reused
#                          (default ~/.cache/erudan/qt-<host Qt version>-mingw)
#   ERUDAN_WIN_BUILD_DIR   the program's build folder (default build-windows)
#   ERUDAN_JOBS            parallel compile jobs (default: all cores)

# Where Qt for Windows of the host Qt's version is (qt), with the record of its build (stamp);
# the cache folder it lives in (cache).
windows_qt_location() {
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/erudan
    qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)
    qt_version=${qt_deb_version%%+*}
    qt_version=${qt_version#*:}
    qt=${ERUDAN_QT_MINGW:-$cache/qt-$qt_version-mingw}
    stamp=$qt/erudan-qt-build.txt
}

# The tools, and where everything is. The host Qt provides moc, rcc and uic to the cross build,
# so both must be the same version.
windows_settings() {
    need_packages cmake ninja-build perl dpkg-dev xz-utils qt6-base-dev qt6-base-dev-tools \
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    source_dir=$PWD
    jobs=${ERUDAN_JOBS:-$(nproc)}
    build_dir=${ERUDAN_WIN_BUILD_DIR:-build-windows}
    toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
    host_cmake=/usr/lib/x86_64-linux-gnu/cmake
    windows_qt_location
    programs=$build_dir/programs.txt
    local mingw_runtime
    mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    # As Windows paths on drive Z:, so that Qt finds its own folders from its DLL whatever the
    # current drive.
    export WINEPATH="Z:$qt/bin;Z:$mingw_runtime;Z:/usr/x86_64-w64-mingw32/lib"
    export QT_PLUGIN_PATH="Z:$qt/plugins" # handed on by scripts/wine-run.sh
}

# Wine needs an X display even for Qt's offscreen platform: a private Xvfb for this step, ended
# with it.
start_display() {
    [ -n "$xvfb_pid" ] && return
    # fonts-wine: the fonts Windows programs expect (Tahoma and others), so that screenshots show
    # real metrics.
    need_packages wine64 xvfb xauth x11-utils fonts-wine
    x_folder=$(mktemp -d)
    start_xvfb "$x_folder"
    trap 'stop_x; rm -rf "$x_folder"' EXIT
}

# One Wine prefix made once per build folder; every run under Wine starts from a copy of it.
make_wine_template() {
    start_display
    export ERUDAN_WINE_TEMPLATE=$PWD/$build_dir/wine-template
    [ -f "$ERUDAN_WINE_TEMPLATE/system.reg" ] && return
    step "Wine prefix for the runs"
    rm -rf "$ERUDAN_WINE_TEMPLATE"
    WINEPREFIX=$ERUDAN_WINE_TEMPLATE WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$ERUDAN_WINE_TEMPLATE "$wineserver" -w
    [ -f "$ERUDAN_WINE_TEMPLATE/system.reg" ] || fail "wineboot made no prefix"
}
