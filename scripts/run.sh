#!/usr/bin/env bash
# Builds Kestrin and starts the editor.
#   bash scripts/run.sh          the editor, with your own settings ($HOME/.Kestrin)
#   bash scripts/run.sh --demo   the editor on the generated demo game, with
#                                settings of its own, for trying it without the game
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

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

if [ "${1:-}" = "--demo" ]; then
    # The editor keeps its game directory in $HOME/.Kestrin, so the demo gets
    # a home of its own and yours stays as it is.
    demo_home=$top/build/demo-home
    mkdir -p "$demo_home"
    printf 'locodir=%s\n' "$demo" >"$demo_home/.Kestrin"
    echo "Starting on the demo game; open $demo/Saves/DEMO.SV5 with File/Open."
    cd "$top/build"  # the editor writes objcache.xml into its working directory
    HOME=$demo_home exec "$top/build/kestrin"
fi

if ! grep -qs '^locodir=.' "${HOME:-/nonexistent}/.Kestrin"; then
    echo "Kestrin will ask for your Locomotion directory (the one holding ObjData)."
    echo "Without the game, choose the demo game directory: $demo"
    echo "(or start with: bash scripts/run.sh --demo)"
fi
cd "$top/build"  # the editor writes objcache.xml into its working directory
exec "$top/build/kestrin"
