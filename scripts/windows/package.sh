# shellcheck shell=bash
# The step "package" of scripts/build-windows.sh: the .zip and the installer, each checked under
# Wine (sourced by it).

# The portable package: made by CPack, checked for what it must hold, unpacked into a fresh
# folder and started once under Wine with Qt's Windows platform, with nothing from the build
# tree on its DLL or plugin path.
package_zip() {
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
    local entries=() program entry
    for program in $(program_names "$programs"); do entries+=("$program.exe"); done
    [ ${#entries[@]} -gt 0 ] || fail "$programs lists no program"
    for entry in "${entries[@]}" \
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
    cmp -s LICENSE "$run/$top/LICENSE.txt" || fail "LICENSE.txt in the package is not LICENSE"
    local catalogue=$run/spisok.dat
    (
        unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR
        export WINEPREFIX=$run/prefix WINEDEBUG=-all
        prefix_from_template "$ERUDAN_WINE_TEMPLATE" "$WINEPREFIX"
        # A window manager draws the frame's caption and lets the frame fill the screen.
        start_openbox "$run"
        # Each command-line tool names itself, its version and its licence.
        local version=${top#erudan-} answer tool
        version=${version%-win64}
        for tool in $(program_names "$programs" console); do
            answer=$("$wine" "$run/$top/$tool.exe" --version </dev/null)
            echo "$tool.exe --version: $answer"
            [ "$(head -1 <<<"$answer")" = "$tool $version" ] \
                || fail "$tool.exe --version did not begin with \"$tool $version\""
            grep -q 'GPL-3.0-or-later' <<<"$answer" || fail "$tool.exe --version names no licence"
        done
        "$wine" "$run/$top/erudan.exe" </dev/null >"$run/erudan.log" 2>&1 &
        local program=$!
        trap '"$wineserver" -k 2>/dev/null || true
              wait "$program" 2>/dev/null || true
              stop_openbox' EXIT
        wait_log=$run/erudan.log
        local started=$SECONDS
        wait_for 60 "no window named Эрудан" window_named '^Эрудан$'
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
        wait_for 60 "no spisok.dat in $windir" test -s "$list"
        cp "$list" "$catalogue"
        xdotool key Escape
        # Its first item opens a test file through Qt's dialog: a sample test by its full name.
        xdotool key --delay 200 alt Return Return
        wait_for 60 "the file dialog did not open" window_named '^Открыть$'
        xdotool type --delay 20 "$("$wine" winepath -w "$run/$top/examples/math.tst" 2>/dev/null | tr -d '\r')"
        xdotool key Return
        wait_for 60 "the sample test did not load" window_named '^Эрудан - \['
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
}

# The installer, made by CPack, then installed, used and uninstalled silently under Wine by
# scripts/wine-installer-check.sh.
package_setup() {
    step "erudan-<version>-win64-setup.exe"
    rm -f "$build_dir"/erudan-*-win64-setup.exe
    (cd "$build_dir" && cpack -G NSIS >/dev/null)
    local setups=("$build_dir"/erudan-*-win64-setup.exe)
    [ -f "${setups[0]}" ] || fail "cpack made no erudan-*-win64-setup.exe"
    echo "$(basename "${setups[0]}"): $(du -k "${setups[0]}" | cut -f1) KB"
    step "The installer under Wine: installed, used and uninstalled silently"
    scripts/wine-installer-check.sh "${setups[0]}" "$build_dir" "$programs"
}

package() {
    make_wine_template
    need_packages xdotool imagemagick python3 nsis util-linux openbox
    package_zip
    package_setup
}
