# shellcheck shell=bash
# What the scripts of scripts/, .ci/ and tests/x11/ share: sourced, never run.
#   step TEXT...          a heading in the output
#   fail TEXT...          the text on stderr after the script's name, and the script ends (1)
#   as_root COMMAND...    the command as root: itself when root already, else through sudo
#   need_packages PKG...  installs those of the Debian packages that are missing
#   program_names LIST [KIND]
#                         the programs of LIST (programs.txt, written by CMake in the build
#                         folder), one a line; with KIND ("windowed" or "console") those of
#                         that kind only
#   menu_entries LIST     the menu entries (desktop files) of the programs of LIST

erudan_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

step() { printf '\n== %s\n' "$*"; }
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
need_packages() { "$erudan_root/scripts/install-missing.sh" "$@"; }

# Each line of the list: the program, its kind, its menu entry, its shortcut and its
# description, split by tabs, "-" for none; "#" starts a comment line.
program_names() {
    [ -f "$1" ] || fail "no list of the programs: $1 (written by cmake when it configures)"
    awk -F'\t' -v kind="${2:-}" '!/^#/ && NF >= 5 && (kind == "" || $2 == kind) { print $1 }' "$1"
}
menu_entries() {
    [ -f "$1" ] || fail "no list of the programs: $1 (written by cmake when it configures)"
    awk -F'\t' '!/^#/ && NF >= 5 && $3 != "-" { print $3 }' "$1"
}
