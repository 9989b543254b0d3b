#!/usr/bin/env bash
# Installs the build into a temporary prefix as a user or a package would, then
# checks what landed there: the programs in bin/, a desktop entry that
# desktop-file-validate accepts, the saved games' file type and the icons,
# and that the installed kestrin-tool runs.
# Usage: InstallTest.sh CMAKE BUILD_DIR
set -uo pipefail

cmake=$1
build=$2
prefix=$(mktemp -d /tmp/kestrin-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAILED: $*"
    exit 1
}

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils; scripts/setup.sh installs it)"

"$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

for program in kestrin kestrin-tool; do
    [ -x "$prefix/bin/$program" ] || fail "no bin/$program"
done

entry=$prefix/share/applications/kestrin.desktop
[ -f "$entry" ] || fail "no share/applications/kestrin.desktop"
# Hints pass (two main categories, Game and Utility, are meant); warnings do not.
report=$(desktop-file-validate "$entry") || { echo "$report"; fail "desktop-file-validate refused kestrin.desktop"; }
[ -n "$report" ] && echo "$report"
grep -q -e ': warning:' -e ': error:' <<<"$report" && fail "desktop-file-validate warns about kestrin.desktop"
grep -qx 'Exec=kestrin %F' "$entry" || fail "the entry does not start kestrin with the chosen files"
grep -qx 'Categories=Game;Utility;' "$entry" || fail "the entry's categories are not Game and Utility"

# The entry's file type is the one the shared-mime-info package defines.
mime=$prefix/share/mime/packages/kestrin.xml
[ -f "$mime" ] || fail "no share/mime/packages/kestrin.xml"
type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$entry")
[ -n "$type" ] || fail "the entry names no file type"
grep -q "<mime-type type=\"$type\">" "$mime" || fail "$type is not defined in kestrin.xml"
grep -q '<glob pattern="\*.sv5"/>' "$mime" || fail "kestrin.xml does not claim *.sv5"
if command -v xmllint >/dev/null; then
    xmllint --noout "$mime" || fail "kestrin.xml is not well-formed"
fi

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 32 128; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
    if command -v identify >/dev/null; then
        [ "$(identify -format '%wx%h %m' "$png")" = "${size}x${size} PNG" ] || fail "$png is not a ${size}x${size} PNG"
    fi
done

help=$("$prefix/bin/kestrin-tool" --help) || fail "the installed kestrin-tool --help failed"
grep -q '^Usage: kestrin-tool' <<<"$help" || fail "the installed kestrin-tool printed no usage"
echo "passed"
