#!/usr/bin/env bash
# The installer as a school's administrator and a student would meet it, under Wine in a clean
# prefix: installed with "/S", the program started from its installed folder by a user who
# cannot write the Windows directory, the catalogue opened and saved in the machine-wide folder
# the installer made, erudan-check.exe to a console and to a pipe, then uninstalled with "/S".
#   scripts/wine-installer-check.sh setup.exe screenshot-folder programs.txt
# programs.txt is the list of the programs CMake wrote in the build folder: each must be
# installed, and each windowed one must have its Start-menu shortcut.
# Needs DISPLAY (an X display); a window manager (openbox) is started when installed. Run as
# root, Wine runs as the unprivileged user erudan-wine, so that the Windows directory can really
# be closed to writing: the first run adds that system user (add_system_user).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/system.sh"
source "$(dirname "$0")/lib/x.sh"
source "$(dirname "$0")/lib/wine.sh"
[ $# -eq 3 ] || fail "usage: $0 setup.exe screenshot-folder programs.txt"
setup=$(realpath "$1")
shots=$(realpath "$2")
programs=$(realpath "$3")
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    add_system_user erudan-wine
    as_user=(setpriv --reuid=erudan-wine --regid=erudan-wine --init-groups --)
fi
run=$(mktemp -d "${TMPDIR:-/tmp}/erudan-setup.XXXXXX")
chmod 755 "$run"
cp "$setup" "$run/setup.exe"
[ ${#as_user[@]} -eq 0 ] || chown erudan-wine: "$run"

export WINEPREFIX=$run/prefix WINEDEBUG=-all HOME=$run
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR
w() { "${as_user[@]}" env HOME="$HOME" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all DISPLAY="$DISPLAY" "$@"; }
program=
finish() {
    chmod u+w "$WINEPREFIX/drive_c/windows" 2>/dev/null || true
    w "$wineserver" -k 2>/dev/null || true
    [ -z "$program" ] || wait "$program" 2>/dev/null || true
    stop_openbox
    rm -rf "$run"
}
trap finish EXIT

echo "== a clean Wine prefix"
w "$wine" wineboot -i >/dev/null 2>&1 || true
w "$wineserver" -w
c=$WINEPREFIX/drive_c
[ -d "$c/windows" ] || fail "wineboot made no prefix"

echo "== setup.exe /S"
started=$SECONDS
w "$wine" "$run/setup.exe" /S </dev/null
w "$wineserver" -w
echo "installed in $((SECONDS - started)) s"
installed="$c/Program Files/Erudan"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Эрудан"
exes=()
for p in $(program_names "$programs"); do exes+=("$p.exe"); done
[ ${#exes[@]} -gt 0 ] || fail "$programs lists no program"
for f in "${exes[@]}" Uninstall.exe Qt6Widgets.dll plugins/platforms/qwindows.dll \
    LICENSE.txt licenses/Qt.txt licenses/LGPL-3.0.txt licenses/GCC-runtime-exception.txt \
    licenses/MinGW-w64.txt examples/math.tst; do
    [ -f "$installed/$f" ] || fail "not installed: $f"
done
echo "$(find "$installed" -type f | wc -l) files in C:\\Program Files\\Erudan," \
    "$(du -sk "$installed" | cut -f1) KB"
# A shortcut for each windowed program, under the name its list gives.
while IFS=$'\t' read -r name kind _ shortcut _; do
    [ "$kind" = windowed ] || continue
    [ -f "$menu/$shortcut.lnk" ] || fail "no Start-menu shortcut $shortcut.lnk for $name in $menu"
done < <(grep -v '^#' "$programs")
[ -f "$menu/Удалить Эрудан.lnk" ] || fail "no Start-menu shortcut Удалить Эрудан.lnk to the uninstaller"
[ ! -e "$menu/Uninstall.lnk" ] || fail "an English shortcut Uninstall.lnk in the Start menu"
echo "Start menu, Эрудан: $(cd "$menu" && ls | tr '\n' ' ')"
# The registry as Wine keeps it: the "Programs and Features" entry and the machine-wide folders.
grep -q '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Erudan\]' "$WINEPREFIX/system.reg" \
    || fail "no entry in Programs and Features"
grep -A3 '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Erudan\]' "$WINEPREFIX/system.reg" >/dev/null
catalogue_key=$(grep -A4 '^\[Software\\\\erudan\\\\erudan\\\\Catalogue\]' "$WINEPREFIX/system.reg" | grep '^"Folder"=' || true)
journal_key=$(grep -A4 '^\[Software\\\\erudan\\\\erudan\\\\Journal\]' "$WINEPREFIX/system.reg" | grep '^"Folder"=' || true)
echo "HKLM\\Software\\erudan\\erudan\\Catalogue $catalogue_key"
echo "HKLM\\Software\\erudan\\erudan\\Journal $journal_key"
[ "$catalogue_key" = '"Folder"="C:\\ProgramData\\erudan\\catalogue"' ] || fail "catalogue folder not set"
[ "$journal_key" = '"Folder"="C:\\ProgramData\\erudan\\journal"' ] || fail "journal folder not set"
[ -d "$c/ProgramData/erudan/catalogue" ] || fail "no catalogue folder"

echo "== erudan-check.exe to a pipe and to a console (code page 866)"
cp "$installed/examples/math.tst" "$run/" && chmod 644 "$run/math.tst"
piped=$(cd "$installed" && w "$wine" erudan-check.exe 'Z:'"$run"'/math.tst' </dev/null | tail -1)
echo "pipe:    $piped"
echo "$piped" | grep -q 'заметки$' || fail "erudan-check.exe gave no UTF-8 through a pipe"
console=$(cd "$installed" && w script -qec "$wine cmd /c \"chcp 866 >nul & erudan-check.exe Z:$run/math.tst\"" /dev/null </dev/null \
    | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | grep 'math.tst: ' | tail -1)
echo "console: $console"
echo "$console" | grep -q 'заметки$' || fail "erudan-check.exe garbled in a console"

echo "== the program from its installed folder, C:\\windows closed to writing"
chmod a-w "$c/windows"
if w touch "$c/windows/probe" 2>/dev/null; then
    fail "the Windows directory is still writable for the user of the run"
fi
start_openbox "$run" "${as_user[@]}"
# The program is the first process of a new Wine session, as after a boot: Wine gives it the
# same pid at every such start.
w "$wineserver" -k 2>/dev/null || true
w "$wineserver" -w
(cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    DISPLAY="$DISPLAY" "$wine" 'C:\Program Files\Erudan\erudan.exe' </dev/null >"$run/erudan.log" 2>&1) &
program=$!
started=$SECONDS
wait_log=$run/erudan.log
wait_for 90 "no window named Эрудан" window_named '^Эрудан$'
frame=$window
echo "frame up after $((SECONDS - started)) s"
sleep 1
import -window root "$shots/erudan-installed-frame.png"
list=$c/ProgramData/erudan/catalogue/spisok.dat
xdotool windowfocus "$frame" 2>/dev/null || true
xdotool key --window "$frame" alt
xdotool key --delay 200 Return Down Return
wait_for 90 "no spisok.dat in C:\\ProgramData\\erudan\\catalogue" test -s "$list"
[ ! -e "$c/windows/spisok.dat" ] || fail "spisok.dat written in the Windows directory"
first=$(od -An -tx1 "$list" | tr -d ' \n')
sleep 1
import -window root "$shots/erudan-installed-catalogue.png"
# A subject added (Ctrl+A, a name, Enter) and the list saved from the catalogue's menu "Файл".
xdotool key --delay 200 ctrl+a
sleep 1
xdotool type --delay 50 "Fizika"
xdotool key --delay 200 Return
sleep 0.5
xdotool key --delay 300 alt Return Down Return
saved() { [ "$(od -An -tx1 "$list" | tr -d ' \n')" != "$first" ]; }
wait_for 90 "the catalogue was not saved" saved
grep -q '"Fizika"' "$list" || fail "the saved catalogue lacks the new subject"
echo "catalogue saved in C:\\ProgramData\\erudan\\catalogue\\spisok.dat, $(wc -c <"$list") bytes:"
od -An -c "$list" | head -4
import -window root "$shots/erudan-installed-saved.png"
# An unclean end, as a crash or a power cut would leave it: the lock in %TMP% stays behind, and
# Wine gives the next start the dead copy's pid. The program must start all the same.
w "$wineserver" -k
wait "$program" 2>/dev/null || true
locks=("$c"/users/*/AppData/Local/Temp/erudan.lock "$c"/users/*/Temp/erudan.lock)
left_lock=
for l in "${locks[@]}"; do [ -f "$l" ] && left_lock=$l; done
[ -n "$left_lock" ] || fail "no erudan.lock left behind by the killed copy"
dead_pid=$(head -1 "$left_lock")
echo "== started again after wineserver -k; the lock left behind names pid $dead_pid"
(cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    DISPLAY="$DISPLAY" "$wine" 'C:\Program Files\Erudan\erudan.exe' </dev/null >"$run/erudan.log" 2>&1) &
program=$!
started=$SECONDS
wait_for 90 "no window after an unclean end (a stale lock kept the program from starting)" \
    window_named '^Эрудан$'
new_pid=$(head -1 "$left_lock")
echo "frame up again after $((SECONDS - started)) s; the lock names pid $new_pid"
if [ "$new_pid" = "$dead_pid" ]; then
    echo "the new copy had the dead one's pid, and started all the same"
else
    echo "note: Wine gave the new copy another pid than the dead one's ($new_pid, $dead_pid)"
fi
w "$wineserver" -k
wait "$program" 2>/dev/null || true
program=
chmod u+w "$c/windows"

echo "== Uninstall.exe /S"
status=0
w "$wine" 'C:\Program Files\Erudan\Uninstall.exe' /S </dev/null || status=$?
echo "Uninstall.exe: status $status"
w "$wineserver" -w
left=$({ find "$installed" -type f 2>/dev/null || true; } | wc -l)
[ "$left" -eq 0 ] || { find "$installed" -type f; fail "$left files left after uninstalling"; }
[ ! -e "$menu" ] || fail "the Start-menu folder is left"
! grep -q '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Erudan\]' "$WINEPREFIX/system.reg" \
    || fail "the Programs and Features entry is left"
! grep -q '^\[Software\\\\erudan\\\\erudan\\\\Catalogue\]' "$WINEPREFIX/system.reg" \
    || fail "the catalogue setting is left"
[ -s "$list" ] || fail "the school's catalogue went with the program"
echo "uninstalled: no file left in C:\\Program Files\\Erudan, no shortcut, no registry entry;"
echo "the catalogue C:\\ProgramData\\erudan\\catalogue\\spisok.dat is kept"
echo "screenshots: $shots/erudan-installed-frame.png $shots/erudan-installed-catalogue.png" \
    "$shots/erudan-installed-saved.png"
