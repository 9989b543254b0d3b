#!/usr/bin/env bash
# Installs the Debian packages Kestrin needs, but only those that are missing,
# and never asks questions.
#   bash scripts/setup.sh           what building and running the editor needs
#   bash scripts/setup.sh --tests   that, and what the tests, benchmarks and
#                                   fuzz targets need
#   bash scripts/setup.sh --windows that, and the MinGW-w64 cross compiler, the
#                                   Windows zlib and Wine (scripts/windows.sh)
set -euo pipefail

packages=(
    build-essential g++ cmake pkg-config
    libwxgtk3.2-dev libtinyxml-dev zlib1g-dev nlohmann-json3-dev
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick desktop-file-utils
    clang libclang-rt-14-dev
)
# The Windows build compiles wxWidgets, TinyXML and GoogleTest from Debian's
# sources, so it needs their sources and what unpacks them; Wine runs the
# result, on a virtual display for the editor.
windows_packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
    dpkg-dev xz-utils zip unzip libgtest-dev
    xvfb xauth xdotool imagemagick
)
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    *)
        echo "usage: bash scripts/setup.sh [--tests | --windows]" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Kestrin needs these packages, and installing them needs root (there is no sudo): ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
