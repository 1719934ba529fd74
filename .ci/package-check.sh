#!/usr/bin/env bash
# Builds the Debian package in its own Release build, checks what it holds, installs it, validates
# the installed desktop entry, AppStream data and MIME type, and starts the installed program.
# Runs as root (apt-get installs what is missing and then the package). Any failed step fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/common.sh

build_dir=${ERUDAN_PACKAGE_BUILD_DIR:-build-package}
app_id=org.erudan.Erudan

step "Tools, and what the package depends on"
need_packages cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev dpkg-dev file \
    desktop-file-utils appstream shared-mime-info \
    fonts-liberation fonts-dejavu-core qt6-image-formats-plugins

step "Release build in $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DERUDAN_BUILD_TESTS=OFF -DERUDAN_BUILD_BENCH=OFF -DERUDAN_BUILD_FUZZ=OFF
cmake --build "$build_dir" --parallel

step "cpack -G DEB"
rm -f "$build_dir"/erudan_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/erudan_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one erudan_*.deb in $build_dir"
deb=$(realpath "${debs[0]}")
dpkg-deb --info "$deb"
# Qt's own dialogs and buttons are Russian only with Qt's translations installed.
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -qx ' *qt6-translations-l10n *' \
    || fail "the package does not depend on qt6-translations-l10n"

step "Contents of $(basename "$deb")"
# A UTF-8 locale so that tar shows Cyrillic file names as they are, not as octal escapes.
listing=$(LC_ALL=C.UTF-8 dpkg-deb -c "$deb")
echo "$listing"
# Each line: permissions owner/group size date time ./path (the path may hold blanks).
entries=$(sed -E 's/^([^ ]+) +([^ ]+ +){4}/\1 /' <<<"$listing")
paths=$(cut -d' ' -f2- <<<"$entries")
has() { grep -Fxq "./$1" <<<"$paths" || fail "the package lacks /$1"; }
mode_of() { awk -v p="./$1" 'substr($0, length($1) + 2) == p { print $1 }' <<<"$entries"; }
# Every program the build declares (its programs.txt), and the menu entry of each that has one.
programs=$build_dir/programs.txt
mapfile -t names < <(program_names "$programs")
mapfile -t desktop_files < <(menu_entries "$programs")
[ ${#names[@]} -gt 0 ] && [ ${#desktop_files[@]} -gt 0 ] || fail "$programs lists no program"
for name in "${names[@]}"; do has "usr/bin/$name"; done
for file in "${desktop_files[@]}"; do has "usr/share/applications/$file"; done
for size in 16 22 24 32 48 64 128 256; do
    has "usr/share/icons/hicolor/${size}x${size}/apps/erudan.png"
done
has usr/share/icons/hicolor/scalable/apps/erudan.svg
has usr/share/metainfo/$app_id.metainfo.xml
has usr/share/mime/packages/erudan.xml
has usr/share/doc/erudan/copyright
# The exam session: its entry for the login screen and the script it runs, executable.
has usr/share/xsessions/erudan-exam.desktop
has usr/bin/erudan-exam-session
[ "$(mode_of usr/bin/erudan-exam-session)" = "-rwxr-xr-x" ] \
    || fail "/usr/bin/erudan-exam-session is not executable"
# Every sample test, picture and README in examples/, read-only; nothing else from there.
mapfile -t samples < <(cd examples && find . -type f \( -iname '*.tst' -o -iname '*.png' \
    -o -iname '*.bmp' -o -iname '*.jpg' -o -iname '*.gif' -o -name 'README*' \) | sed 's|^\./||' | sort)
[ ${#samples[@]} -gt 0 ] || fail "examples/ holds no sample to install"
for f in "${samples[@]}"; do
    has "usr/share/erudan/examples/$f"
    [ "$(mode_of "usr/share/erudan/examples/$f")" = "-r--r--r--" ] \
        || fail "/usr/share/erudan/examples/$f is not read-only"
done
installed_samples=$(grep -c '^-[^ ]* \./usr/share/erudan/examples/' <<<"$entries" || true)
[ "$installed_samples" -eq ${#samples[@]} ] \
    || fail "the package holds $installed_samples example files, examples/ has ${#samples[@]}"
# The licence: GPL-3.0-or-later, in Debian's machine-readable form, the text where Debian keeps it.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/erudan/copyright)
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    <<<"$copyright" || fail "the copyright file is not in Debian's machine-readable form"
grep -q '^License: GPL-3+$' <<<"$copyright" || fail "the copyright file names no GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' <<<"$copyright" \
    || fail "the copyright file does not point to the GPL's text"
echo "Checked: ${#names[@]} programs, ${#desktop_files[@]} menu entries, icons, metainfo, MIME type," \
    "copyright, ${#samples[@]} example files"

step "apt-get install ./$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "$deb"
dpkg-query -W -f='${Package} ${Version} ${Status}\n' erudan | grep -q 'install ok installed' \
    || fail "erudan is not installed"

step "Validate installed files"
for file in "${desktop_files[@]}"; do desktop-file-validate "/usr/share/applications/$file"; done
desktop-file-validate /usr/share/xsessions/erudan-exam.desktop
grep -qx 'Exec=erudan-exam-session' /usr/share/xsessions/erudan-exam.desktop \
    || fail "the exam session does not run its script"
sh -n /usr/bin/erudan-exam-session
# The program opens no file named on its command line, so its entry claims no file type; test
# files still get their type (name and icon) from the MIME definition.
if grep -q '^MimeType=' /usr/share/applications/$app_id.desktop; then
    fail "the desktop entry claims a file type the program does not open"
fi
appstreamcli validate --no-net --explain /usr/share/metainfo/$app_id.metainfo.xml
# The shared-mime-info trigger has compiled our type into the MIME database.
[ -f /usr/share/mime/application/x-erudan-test.xml ] || update-mime-database /usr/share/mime
[ -f /usr/share/mime/application/x-erudan-test.xml ] \
    || fail "application/x-erudan-test is not in the MIME database"
[ -f /usr/share/qt6/translations/qtbase_ru.qm ] || fail "qtbase_ru.qm is not installed"

step "Each installed command-line tool names its version and its licence"
for tool in $(program_names "$programs" console); do
    version=$("/usr/bin/$tool" --version)
    echo "$version"
    [ "$(head -1 <<<"$version")" = "$tool $(dpkg-deb --field "$deb" Version)" ] \
        || fail "$tool --version does not begin with the package's version"
    grep -q 'GPL-3.0-or-later' <<<"$version" || fail "$tool --version names no licence"
done

step "Run the installed checker over the installed samples"
/usr/bin/erudan-check /usr/share/erudan/examples/*.tst \
    || fail "erudan-check finds fault with the installed samples (status $?)"

step "Convert an installed sample to Moodle XML and back with the installed converter"
convert_dir=$(mktemp -d)
/usr/bin/erudan-convert /usr/share/erudan/examples/geometry.tst "$convert_dir/geometry.xml" >/dev/null \
    || [ $? -eq 1 ] || fail "erudan-convert cannot convert the installed geometry sample"
/usr/bin/erudan-convert "$convert_dir/geometry.xml" "$convert_dir/geometry.tst" \
    || fail "erudan-convert cannot convert the geometry sample back (status $?)"
/usr/bin/erudan-check "$convert_dir/geometry.tst" >/dev/null \
    || [ $? -eq 1 ] || fail "erudan-check finds an error in the converted sample"
rm -rf "$convert_dir"

step "Start the installed program"
run_dir=$(mktemp -d)
trap 'rm -rf "$run_dir"' EXIT
mkdir -m 700 "$run_dir/runtime" "$run_dir/data"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$run_dir/runtime" XDG_DATA_HOME="$run_dir/data"
/usr/bin/erudan >"$run_dir/erudan.log" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    cat "$run_dir/erudan.log"
    fail "/usr/bin/erudan ended within 2 s (status $status)"
fi
[ -e "$XDG_RUNTIME_DIR/erudan.lock" ] || echo "note: no single-copy lock in \$XDG_RUNTIME_DIR"
kill "$pid"
wait "$pid" 2>/dev/null || true
cat "$run_dir/erudan.log"
echo "/usr/bin/erudan ran for 2 s and was ended"

printf '\npackage-check: all steps passed\n'
