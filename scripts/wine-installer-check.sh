#!/usr/bin/env bash
# The installer as a school's administrator and a student would meet it, under Wine in a clean
# prefix: installed with "/S /PATH" (the folder rights as icacls was asked for them, the shared
# tests folder, the tools on PATH), the program started from its installed folder by a user who
# cannot write the Windows directory, the catalogue opened and saved in the machine-wide folder
# the installer made, erudan-check.exe to a console and to a pipe, the icon and version
# information of every program, of setup.exe and of the uninstaller, the editor's and the
# journal's windows, then uninstalled with "/S", leaving no registry key of its own; then
# installed once more with a teachers' group and a failing icacls, which it must report.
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
version=$(basename "$1" | sed -n 's/^erudan-\(.*\)-win64-setup\.exe$/\1/p')
[ -n "$version" ] || fail "$1 is not named erudan-<version>-win64-setup.exe"
shots=$(realpath "$2")
programs=$(realpath "$3")
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    add_system_user erudan-wine
    as_user=(setpriv --reuid=erudan-wine --regid=erudan-wine --init-groups --)
fi
# Wine run as another user must reach the run's folder, and wineserver makes its own folder
# under TMPDIR: a caller's private TMPDIR (mode 700) is closed to that user. So the run's folder
# is then made in /tmp, and Wine's TMPDIR is a folder of the run's own.
if [ ${#as_user[@]} -eq 0 ]; then
    run=$(mktemp -d "${TMPDIR:-/tmp}/erudan-setup.XXXXXX")
else
    run=$(mktemp -d /tmp/erudan-setup.XXXXXX)
fi
chmod 755 "$run"
cp "$setup" "$run/setup.exe"
mkdir "$run/tmp"
[ ${#as_user[@]} -eq 0 ] || chown erudan-wine: "$run" "$run/tmp"

export WINEPREFIX=$run/prefix WINEDEBUG=-all HOME=$run TMPDIR=$run/tmp
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_FONTDIR
# Wine runs its own icacls over the one of system32 unless told otherwise (see below).
w() {
    "${as_user[@]}" env HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
        WINEDLLOVERRIDES=icacls.exe=n DISPLAY="$DISPLAY" "$@"
}
pe_resources() { python3 "$erudan_root/scripts/lib/pe-resources.py" "$1"; }
# A value of HKEY_LOCAL_MACHINE as Wine keeps it in system.reg (KEY with single "\").
registry_value() {
    python3 - "$WINEPREFIX/system.reg" "$1" "$2" <<'READ'
import re, sys
path, key, name = sys.argv[1:]
inside = False
for line in open(path, encoding="utf-8", errors="replace"):
    if line.startswith("["):
        inside = line.split("]")[0][1:].replace("\\\\", "\\").lower() == key.lower()
    elif inside and re.match(r'"%s"=(str\(2\):)?"' % re.escape(name), line, re.I):
        value = line.rstrip("\n").split("=", 1)[1].removeprefix("str(2):")[1:-1]
        value = re.sub(r"\\x([0-9a-fA-F]{1,4})", lambda m: chr(int(m.group(1), 16)), value)
        print(value.replace('\\"', '"').replace("\\\\", "\\"))
READ
}
# The keys of HKEY_LOCAL_MACHINE\Software outside the system's own.
software_keys() {
    grep -o '^\[Software\\\\[^]]*\]' "$WINEPREFIX/system.reg" \
        | grep -Ev '^\[Software\\\\(Classes|Clients|Microsoft|Policies|RegisteredApplications|Wine|Wow6432Node)' \
        | sort || true
}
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
software_before=$(software_keys)

# Wine's icacls does nothing: in its place a program that records each command line the
# installer runs (one a line, in C:\icacls.txt) and answers 5, access denied, when
# C:\icacls-fails exists.
cat >"$run/icacls.c" <<'RECORDER'
#include <stdio.h>
#include <windows.h>
int wmain(void)
{
    FILE *log = _wfopen(L"C:\\icacls.txt", L"a, ccs=UTF-16LE");
    if (!log)
        return 1;
    fwprintf(log, L"%ls\n", GetCommandLineW());
    fclose(log);
    return GetFileAttributesW(L"C:\\icacls-fails") == INVALID_FILE_ATTRIBUTES ? 0 : 5;
}
RECORDER
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$run/icacls.exe" "$run/icacls.c"
cp "$run/icacls.exe" "$c/windows/system32/icacls.exe"
icacls_lines() { report_text <"$c/icacls.txt" | tr -d '\r'; }

echo "== setup.exe /S /PATH"
started=$SECONDS
w "$wine" "$run/setup.exe" /S /PATH </dev/null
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
tests_key=$(registry_value 'Software\erudan\erudan\Tests' Folder)
echo "HKLM\\Software\\erudan\\erudan\\Tests \"Folder\"=\"$tests_key\""
[ "$tests_key" = 'C:\ProgramData\erudan\tests' ] || fail "the shared tests folder not set"
[ -d "$c/ProgramData/erudan/tests" ] || fail "no shared tests folder"
echo "icacls as the installer ran it:"
icacls_lines | sed 's/^/  /'
# The exact command lines, one per folder made, and no other (no grant to every user over a
# whole tree).
expected_rights() {
    local teachers=$1 readers='*S-1-5-32-545:(OI)(CI)RX' folder
    for folder in catalogue tests journal; do
        [ "$folder" = journal ] && readers='*S-1-5-32-545:(RX,WD) *S-1-3-0:(OI)(IO)M'
        printf '"C:\\windows\\system32\\icacls.exe" "C:\\ProgramData\\erudan\\%s" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "%s:(OI)(CI)M" %s\n' \
            "$folder" "$teachers" "$readers"
    done
}
[ "$(icacls_lines)" = "$(expected_rights '*S-1-5-32-544')" ] \
    || fail "the shared folders' rights are not set as they should be; expected:
$(expected_rights '*S-1-5-32-544')"
path_value=$(registry_value 'System\CurrentControlSet\Control\Session Manager\Environment' Path)
echo "PATH: $path_value"
grep -qiF ';C:\Program Files\Erudan' <<<"$path_value" || fail "/PATH put no program folder on PATH"
found=$(cd "$run" && w "$wine" cmd /c erudan-check.exe --version </dev/null | report_text | head -1)
echo "cmd /c erudan-check.exe --version, from another folder: $found"
[ "$found" = "erudan-check $version" ] || fail "cmd does not find erudan-check.exe on PATH"

echo "== one family: each program's window icon, one publisher, version information"
# Qt gives every window of a program the icon its resources name IDI_ICON1.
for f in "${exes[@]}"; do
    # Read whole first: grep -q stops reading at the first match, and the reader's broken pipe
    # would fail the pipeline.
    resources=$(pe_resources "$installed/$f")
    grep -qx 'resource 14 IDI_ICON1' <<<"$resources" || fail "$f has no icon IDI_ICON1"
done
publisher=$(pe_resources "$installed/erudan.exe" | sed -n 's/^version CompanyName=//p')
[ -n "$publisher" ] || fail "erudan.exe names no publisher"
for f in "$run/setup.exe" "${exes[@]/#/$installed/}" "$installed/Uninstall.exe"; do
    info=$(pe_resources "$f")
    grep -qx "version CompanyName=$publisher" <<<"$info" || fail "$(basename "$f") names another publisher"
    grep -qx "version ProductVersion=$version" <<<"$info" || fail "$(basename "$f") has no version $version"
done
listed=$(registry_value 'Software\Microsoft\Windows\CurrentVersion\Uninstall\Erudan' Publisher)
[ "$listed" = "$publisher" ] || fail "Programs and Features names the publisher \"$listed\", not \"$publisher\""
echo "publisher \"$publisher\", version $version: setup.exe, Uninstall.exe, ${exes[*]}, Programs and Features"

echo "== erudan-check.exe to a pipe, into a file and to a console (code page 866)"
cp "$installed/examples/math.tst" "$run/" && chmod 644 "$run/math.tst"
# Through a pipe or into a file a report is UTF-16 with its byte order mark and CR LF, which
# cmd's type and more and Notepad read right; --json stays UTF-8.
(cd "$installed" && w "$wine" erudan-check.exe 'Z:'"$run"'/math.tst' </dev/null >"$run/piped.txt")
[ "$(head -c2 "$run/piped.txt" | od -An -tx1 | tr -d ' ')" = fffe ] \
    || fail "erudan-check.exe wrote no UTF-16 byte order mark through a pipe"
piped=$(report_text <"$run/piped.txt" | tail -1)
echo "pipe:    $piped"
echo "$piped" | grep -q 'заметки$' || fail "erudan-check.exe gave no UTF-16 report through a pipe"
json=$(cd "$installed" && w "$wine" erudan-check.exe --json 'Z:'"$run"'/math.tst' </dev/null)
echo "$json" | python3 -c 'import json, sys; json.load(sys.stdin)' \
    || fail "erudan-check.exe --json gave no UTF-8 JSON through a pipe"
echo "json:    $(echo "$json" | head -c 60)…"
in_console() {
    (cd "$installed" && w script -qec "$wine cmd /c \"chcp 866 >nul & $1\"" /dev/null </dev/null \
        | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | grep 'math.tst: ' | tail -1)
}
console=$(in_console "erudan-check.exe Z:$run/math.tst")
echo "console: $console"
echo "$console" | grep -q 'заметки$' || fail "erudan-check.exe garbled in a console"
# Wine's own "type" passes a file's bytes on as they are, where Windows' reads UTF-16 by its
# mark: so the file cmd wrote is looked at here.
in_console "erudan-check.exe Z:$run/math.tst > Z:$run/report.txt" >/dev/null || true
[ "$(head -c2 "$run/report.txt" | od -An -tx1 | tr -d ' ')" = fffe ] \
    || fail "a report into a file has no UTF-16 byte order mark"
echo "file:    $(report_text <"$run/report.txt" | tail -1)"
report_text <"$run/report.txt" | tail -1 | grep -q 'заметки$' || fail "a report into a file is garbled"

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
(cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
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
(cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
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

echo "== the editor's and the journal's windows, with the program's icon"
for shown in 'erudan-editor:Редактор тестов$' 'erudan-journal:^Журнал результатов'; do
    name=${shown%%:*}
    (cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" \
        WINEDEBUG=-all DISPLAY="$DISPLAY" "$wine" "C:\\Program Files\\Erudan\\$name.exe" </dev/null \
        >"$run/$name.log" 2>&1) &
    program=$!
    wait_log=$run/$name.log
    wait_for 90 "no window of $name.exe" window_named "${shown#*:}"
    sleep 1
    import -window root "$shots/$name-installed.png"
    echo "$name.exe: \"$(xdotool getwindowname "$window")\", screenshot $shots/$name-installed.png"
    w "$wineserver" -k
    wait "$program" 2>/dev/null || true
    program=
done

echo "== the editor: a new test saved where its dialog starts, then added to the catalogue"
(cd "$installed" && exec "${as_user[@]}" env HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" \
    WINEDEBUG=-all DISPLAY="$DISPLAY" "$wine" 'C:\Program Files\Erudan\erudan-editor.exe' </dev/null \
    >"$run/editor.log" 2>&1) &
program=$!
wait_log=$run/editor.log
wait_for 90 "no window of erudan-editor.exe" window_named 'Редактор тестов$'
editor=$window
xdotool windowfocus "$editor" 2>/dev/null || true
sleep 1
# A title, and one question with its two answers (Tab goes from the text to each answer).
xdotool type --delay 50 "Proverka"
xdotool key --delay 200 ctrl+shift+n
sleep 1
xdotool type --delay 30 "Dva plus dva?"
xdotool key Tab
xdotool type --delay 30 "4"
xdotool key Tab
xdotool type --delay 30 "5"
sleep 0.5
xdotool key --delay 200 ctrl+s
wait_for 60 "the editor's save dialog did not open" window_named '^Сохранить тест'
sleep 1
import -window root "$shots/erudan-editor-save-dialog.png"
# Only a name: the test goes to the folder the dialog starts in.
xdotool type --delay 50 "proverka"
xdotool key Return
saved_test=$c/ProgramData/erudan/tests/proverka.tst
wait_for 60 "the new test is not in C:\\ProgramData\\erudan\\tests" test -s "$saved_test"
echo "saved where the dialog started: C:\\ProgramData\\erudan\\tests\\proverka.tst"
# Файл, its seventh item: "Добавить в список тестов...", then the first subject.
xdotool windowfocus "$editor" 2>/dev/null || true
xdotool key --delay 200 alt Return Down Down Down Down Down Down Return
sleep 2
xdotool key Return
added() { grep -aqF 'proverka.tst' "$list"; }
wait_for 60 "the test was not added to the catalogue" added
echo "catalogue C:\\ProgramData\\erudan\\catalogue\\spisok.dat, $(wc -c <"$list") bytes:"
od -An -c "$list"
grep -aqF '"C:\ProgramData\erudan\tests\proverka.tst"' "$list" \
    || fail "the catalogue keeps the editor's test with other separators than \\"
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
left_keys=$(comm -13 <(echo "$software_before") <(software_keys))
[ -z "$left_keys" ] || fail "registry keys left after uninstalling: $left_keys"
path_value=$(registry_value 'System\CurrentControlSet\Control\Session Manager\Environment' Path)
! grep -qiF 'Erudan' <<<"$path_value" || fail "the program's folder is left on PATH: $path_value"
[ -d "$c/ProgramData/erudan/tests" ] || fail "the shared tests went with the program"

echo "== setup.exe /S /TEACHERS=Учителя, icacls failing, then uninstalled again"
rm -rf "$c/ProgramData/erudan/tests" "$c/icacls.txt"
touch "$c/icacls-fails"
status=0
w "$wine" "$run/setup.exe" /S /TEACHERS=Учителя </dev/null || status=$?
w "$wineserver" -w
echo "setup.exe: status $status"
icacls_lines | grep -qF '"Учителя:(OI)(CI)M"' || fail "the teachers' group given was not used"
# The catalogue and the journal were left with their data: their rights are not set again.
! icacls_lines | grep -qF -e 'erudan\catalogue' -e 'erudan\journal' \
    || fail "the rights of a folder that holds data were set again"
[ "$status" -eq 2 ] || fail "a failing icacls was not reported (status $status)"
rm -f "$c/icacls-fails"
w "$wine" 'C:\Program Files\Erudan\Uninstall.exe' /S </dev/null || true
w "$wineserver" -w
echo "uninstalled: no file left in C:\\Program Files\\Erudan, no shortcut, no registry key or entry;"
echo "the catalogue C:\\ProgramData\\erudan\\catalogue\\spisok.dat is kept"
echo "screenshots: $shots/erudan-installed-frame.png $shots/erudan-installed-catalogue.png" \
    "$shots/erudan-installed-saved.png"
