#!/usr/bin/env bash
# Cross-builds Kestrin for 64-bit Windows with MinGW-w64 and packs
# dist/kestrin-windows-x86_64.zip: kestrin.exe and kestrin-tool.exe, linked
# statically, with the README and the licence.
#   bash scripts/windows.sh          the zip
#   bash scripts/windows.sh --test   the zip, then under Wine: the core tests,
#                                    a smoke run of the editor on a virtual
#                                    display, and kestrin-tool's output files
#                                    against the Linux build's
# wxWidgets, TinyXML and GoogleTest are compiled from Debian's sources with the
# same toolchain. wxWidgets takes long, so it is built once into
# ~/.cache/kestrin-mingw/ (or $KESTRIN_MINGW_CACHE), under a name made of its
# source version, the compiler and the options; later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

run_tests=no
case "${1:-}" in
    "") ;;
    --test) run_tests=yes ;;
    *)
        echo "usage: bash scripts/windows.sh [--test]" >&2
        exit 2
        ;;
esac

started=$(date +%s)
bash scripts/setup.sh --windows
jobs=$(nproc 2>/dev/null || echo 2)
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
cache=${KESTRIN_MINGW_CACHE:-$HOME/.cache/kestrin-mingw}
build=$top/build-windows
mkdir -p "$cache/sources"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# apt-get source needs a deb-src entry; without one for Debian's own archive,
# one is added for this release, and only that.
ensure_source_entries() {
    if apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then
        return
    fi
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding Debian's source packages for $codename to apt's sources"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kestrin-debian-sources.sources >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
}

# Unpacks Debian's source package $1 (with Debian's patches) once into the
# cache; prints its directory.
debian_source() {
    local package=$1 version dir scratch
    version=$(apt-cache showsrc "$package" | awk '/^Version:/ { print $2; exit }')
    dir=$cache/sources/$package-$version
    if [ ! -d "$dir" ]; then
        scratch=$(mktemp -d "$cache/sources/fetch-XXXXXX")
        (cd "$scratch" && apt-get source -qq "$package=$version" >/dev/null 2>"$scratch/log") || {
            cat "$scratch/log" >&2
            echo "apt-get source $package=$version failed" >&2
            exit 1
        }
        mv "$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
        rm -rf "$scratch"
    fi
    echo "$dir"
}

ensure_source_entries
wx_source=$(debian_source wxwidgets3.2)
tinyxml_source=$(debian_source tinyxml)

# A static wxMSW with what Kestrin uses: base and core, zlib from the MinGW
# package. Debian's source has no image or XML libraries, and Kestrin needs
# none (it draws its own pictures, the tool writes its own PNG).
wx_options=(
    --with-msw --disable-shared --enable-unicode
    --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat
    --without-liblzma --without-regex --without-opengl --without-libcurl
    --disable-xrc --disable-html --disable-richtext --disable-stc --disable-aui
    --disable-propgrid --disable-ribbon --disable-webview --disable-mediactrl --disable-debugreport
)
wx_version=$(basename "$wx_source")
wx_key=$(printf '%s\n' "$("$cxx" --version | head -n 1)" "${wx_options[@]}" | sha256sum | cut -c1-12)
wx_prefix=$cache/$wx_version-$wx_key
if [ ! -f "$wx_prefix/.complete" ]; then
    echo "== wxWidgets for Windows, once into $wx_prefix (this takes a while)"
    wx_started=$(date +%s)
    rm -rf "$wx_prefix" "$cache/wx-build"
    mkdir -p "$cache/wx-build"
    (
        cd "$cache/wx-build"
        CC=$cc CXX=$cxx "$wx_source/configure" --host="$host" --build="$(gcc -dumpmachine)" \
            --prefix="$wx_prefix" "${wx_options[@]}" >configure.log 2>&1 || {
            tail -n 40 configure.log
            exit 1
        }
        make -j "$jobs" >make.log 2>&1 || {
            tail -n 40 make.log
            exit 1
        }
        make install >install.log 2>&1
    )
    touch "$wx_prefix/.complete"
    rm -rf "$cache/wx-build"
    echo "wxWidgets built in $(($(date +%s) - wx_started)) s"
fi
