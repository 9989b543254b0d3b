#!/usr/bin/env bash
# Builds Kestrin and starts the editor.
#   bash scripts/run.sh [FILE.SV5...]         your game directory when one is set
#                                             ($HOME/.Kestrin), else the demo game
#   bash scripts/run.sh --demo [FILE.SV5...]  the generated demo game, with settings
#                                             of its own; its saved game opens
#   bash scripts/run.sh --own [FILE.SV5...]   your own settings; on the first start
#                                             the editor asks for the game directory
set -euo pipefail
started_in=$(pwd)
cd "$(dirname "$0")/.."
top=$(pwd)

mode=auto
case "${1:-}" in
    --demo) mode=demo; shift ;;
    --own) mode=own; shift ;;
    -*)
        echo "usage: bash scripts/run.sh [--demo | --own] [FILE.SV5...]" >&2
        exit 2
        ;;
esac
# Saved games named on the command line count from where the command was given.
files=()
for file in "$@"; do
    case "$file" in
        /*) files+=("$file") ;;
        *) files+=("$started_in/$file") ;;
    esac
done

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
# A new build directory leaves the tests out, so nothing only they need is
# wanted; one that scripts/test.sh set up keeps them.
tests=()
if [ ! -f build/CMakeCache.txt ]; then
    tests=(-DKESTRIN_TESTS=OFF)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}"
cmake --build build -j "$jobs" --target kestrin kestrin-demo

# A stand-in for an installed game: ObjData with objects and Saves/DEMO.SV5.
# Made once; delete demo-game/ to get a fresh one.
demo=$top/demo-game
if [ ! -f "$demo/Saves/DEMO.SV5" ]; then
    build/tests/kestrin-demo "$demo" >/dev/null
    echo "Made a demo game directory: $demo"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the editor on; try: xvfb-run -a bash scripts/run.sh"
    exit 1
fi

if [ "$mode" = auto ]; then
    if grep -qs '^locodir=.' "${HOME:-/nonexistent}/.Kestrin"; then
        mode=own
    else
        mode=demo
        echo "No Locomotion directory is set, so Kestrin starts on the demo game."
        echo "With the game installed: bash scripts/run.sh --own (Kestrin asks for its directory once)."
    fi
fi

if [ "$mode" = demo ]; then
    # The editor keeps its game directory in $HOME/.Kestrin and the objects it
    # read in its cache folder, so the demo gets a home of its own and yours
    # stays as it is.
    demo_home=$top/build/demo-home
    mkdir -p "$demo_home"
    printf 'locodir=%s\n' "$demo" >"$demo_home/.Kestrin"
    if [ ${#files[@]} -eq 0 ]; then
        files=("$demo/Saves/DEMO.SV5")
    fi
    cd "$top/build"  # the editor writes objcache.xml into its working directory
    HOME=$demo_home XDG_CACHE_HOME=$demo_home/.cache exec "$top/build/kestrin" "${files[@]}"
fi

cd "$top/build"  # the editor writes objcache.xml into its working directory
exec "$top/build/kestrin" "${files[@]}"
