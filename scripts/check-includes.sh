#!/usr/bin/env bash
# Checks which layer may include which, over the #include lines:
#   - no file of pages/ includes one of app/ (pages know the saved game, not its window);
#   - no header of format/ or objects/ includes one of pages/ or app/ (the core knows no windows).
# Prints every line that breaks a rule and fails when there is one.
#   bash scripts/check-includes.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

broken=0
check() {
    local what=$1 pattern=$2
    shift 2
    local found
    found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$@" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "$what:"
        echo "$found"
        broken=1
    fi
}

shopt -s nullglob
check "a page includes a file of app/" "app" pages/*.h pages/*.cpp
check "a header of the core includes a file of pages/ or app/" "pages|app" format/*.h objects/*.h

if [ "$broken" -ne 0 ]; then
    echo "FAILED: the include rules do not hold"
    exit 1
fi
echo "The include rules hold."
