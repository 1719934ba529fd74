# shellcheck shell=bash
# The steps that change the system itself, each named for what it does and saying so when it
# does it. Sourced after common.sh.

# Adds Debian's source archive to apt's sources (the file
# /etc/apt/sources.list.d/erudan-deb-src.sources: deb-src, the same archive and suites as the
# binary packages) and updates apt's lists, so that "apt-get source" finds the sources of the
# installed packages. Nothing is done when apt knows the source of PACKAGE already.
add_debian_source_archive() {
    local package=$1
    apt-cache showsrc "$package" 2>/dev/null | grep -q "^Package: $package\$" && return 0
    echo "Adding Debian's source archive to apt's sources" \
        "(/etc/apt/sources.list.d/erudan-deb-src.sources), for the source of $package"
    as_root tee /etc/apt/sources.list.d/erudan-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update -qq
}

# Adds the system user NAME, with a group of the same name, no home folder and no login shell,
# unless it exists already.
add_system_user() {
    local name=$1
    id -u "$name" >/dev/null 2>&1 && return 0
    echo "Adding the system user $name (no home folder, no login shell)"
    as_root useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$name"
}
