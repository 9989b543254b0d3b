#!/usr/bin/env bash
# Installs the Debian packages Kestrin needs, but only those that are missing,
# and never asks questions.
#   bash scripts/setup.sh           what building and running the editor needs
#   bash scripts/setup.sh --tests   that, and what the tests, benchmarks and
#                                   fuzz targets need
set -euo pipefail

packages=(
    build-essential g++ cmake pkg-config
    libwxgtk3.2-dev libtinyxml-dev zlib1g-dev
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick desktop-file-utils
    clang libclang-rt-14-dev
)
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: bash scripts/setup.sh [--tests]" >&2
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
