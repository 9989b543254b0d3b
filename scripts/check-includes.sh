#!/usr/bin/env bash
# Checks the floors of the source tree over the #include lines of every .cpp
# and .h, from the ground up:
#   - the ground: the byte readers, the chunk codec, the checksums and the file
#     operations, which lie in format/ (GROUND below) and include only each other;
#   - objects/ (object files, catalogue, pictures) stands on the ground: of
#     format/ it includes only the ground, never the saved game's blocks;
#   - the rest of format/ (the saved game) stands on both;
#   - the core (format/, objects/) includes no file of pages/ or app/ (it
#     knows no windows), and pages/ none of app/ (pages know the saved game,
#     not its window).
# Prints every line that breaks a rule and fails when there is one.
#   bash scripts/check-includes.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

# The files of format/ that form the ground, by base name.
GROUND="ByteReader|ByteSum|Block|ChunkCodec|FileOps|PosixFileOps|WindowsFileOps|LargeBuffer|LocoFile|Progress|StreamRead"

broken=0
include='[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
# Prints the include lines of the files that match pattern (a path in the
# tree) and are not let through by allowed.
check() {
    local what=$1 pattern=$2 allowed=$3
    shift 3
    local found
    found=$(grep -HnE "^$include($pattern)" "$@" 2>/dev/null | grep -vE "^[^:]*:[0-9]+:$include($allowed)[\">]")
    if [ -n "$found" ]; then
        echo "$what:"
        echo "$found"
        broken=1
    fi
}

shopt -s nullglob
ground=()
for file in format/*.h format/*.cpp; do
    base=$(basename "${file%.*}")
    if [[ $base =~ ^($GROUND)$ ]]; then
        ground+=("$file")
    fi
done
core=(format/*.h format/*.cpp objects/*.h objects/*.cpp)

check "a page includes a file of app/" "app/" "^$" pages/*.h pages/*.cpp
check "a file of the core includes a file of pages/ or app/" "pages/|app/" "^$" "${core[@]}"
check "a file of objects/ includes a file of format/ above the ground" "format/" "format/($GROUND)\.h" \
    objects/*.h objects/*.cpp
check "a file of the ground includes a file above it" "format/|objects/" "format/($GROUND)\.h" "${ground[@]}"

if [ "$broken" -ne 0 ]; then
    echo "FAILED: the include rules do not hold"
    exit 1
fi
echo "The include rules hold."
