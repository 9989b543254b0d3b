#!/usr/bin/env bash
# A smoke run of kestrin.exe under Wine on the virtual display it is given:
# the editor starts on the game directory of its settings, opens the saved
# game named, and shows its three pages; a screenshot of each is kept.
# Usage (scripts/windows.sh --test runs it under xvfb-run):
#   EditorUnderWine.sh WINE KESTRIN_EXE WINDOWS_PATH_OF_SAVE SHOT_DIR
set -uo pipefail

wine=$1
kestrin=$2
save=$3
shots=$4
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
}
trap cleanup EXIT

FAILURE_SHOT=$shots/failure.png
WAIT_STEPS=600  # 120 seconds: Wine starts slowly on a busy machine
# shellcheck source=../support/OnScreen.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/OnScreen.sh"

shoot() {
    grab_when_idle "$1" "$shots/$2.png"
}

click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

mkdir -p "$shots"
cd "$shots"  # the editor writes objcache.xml into its working directory
"$wine" "$kestrin" "$save" >"$shots/kestrin.log" 2>&1 &
pid=$!

# The saved game's window bears its file's name.
escaped=$(printf '%s' "$save" | sed 's/[][\.*^$]/\\&/g')
savegame=$(window "^$escaped\$")
[ -n "$savegame" ] || fail "no window for $save"
[ -s objcache.xml ] || fail "the editor wrote no objcache.xml: it did not read the game directory"
echo "The editor opened $save"

# The notebook's tabs, from the window's top left corner.
general_tab="30 10"; objdata_tab="88 10"; companies_tab="153 10"
vehicles_class="40 339"     # "Vehicles" in the class list
filter="335 41"             # the filter above the object list
first_caption="250 68"      # the first item's text
# shellcheck disable=SC2086 # the places are two numbers each
{
    xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
    click "$savegame" $general_tab
    shoot "$savegame" general
    click "$savegame" $objdata_tab
    click "$savegame" $vehicles_class
    # The filter finds a real locomotive, and the pointer over it shows its picture.
    click "$savegame" $filter
    xdotool type --delay 20 "Caiman"
    xdotool mousemove --window "$savegame" $first_caption
    shoot "$savegame" objdata
    click "$savegame" $companies_tab
    shoot "$savegame" companies
}
# Three pages: three different pictures.
sums=$(md5sum "$shots"/general.png "$shots"/objdata.png "$shots"/companies.png | cut -d ' ' -f 1 | sort -u | wc -l)
[ "$sums" = 3 ] || fail "the three pages do not look different: $sums different screenshots"
echo "The three pages show: general.png, objdata.png, companies.png in $shots"
