#!/usr/bin/env bash
# Starts the real editor on a virtual display and drives it with xdotool as a
# user would: a first start that is cancelled, then a start with the demo game
# directory, opening its saved game through File/Open, File/Save (answering its
# question about required objects) and File/Exit;
# then a start that opens the saved game named on the command line and edits it
# as a player would (an object ticked on "ObjData", a company given vehicles on
# "Companies"), File/Save as, the new file checked with kestrin-tool; last, a
# start that closes the original unchanged and asks nothing.
# Usage: EditorEndToEnd.sh KESTRIN KESTRIN_DEMO KESTRIN_TOOL [SCREENSHOT_DIR]
# (ctest runs it on a display of its own). The screenshots of the pages are
# kept in SCREENSHOT_DIR.
set -uo pipefail

kestrin=$1
demo=$2
tool=$3
shots=${4:-}
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
    echo "Needs a display and xdotool: run it under xvfb-run -a (scripts/test.sh does)."
    exit 77
fi

scratch=$(mktemp -d /tmp/kestrin-e2e-XXXXXX)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    echo "windows on the screen:"
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "  $(xdotool getwindowname "$w")"; done
    import -window root "$scratch/screen.png" 2>/dev/null && cp "$scratch/screen.png" /tmp/kestrin-e2e-failure.png \
        && echo "screen saved as /tmp/kestrin-e2e-failure.png"
    exit 1
}

# The one visible window whose name matches, waiting for it up to 60 seconds
# (a sanitizer build on a busy machine starts slowly).
# A search that meets a window being destroyed fails at once, so search again.
window() {
    local found=
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

# The main frame: the strip as wide as the screen. The progress dialogs are
# captioned "Kestrin" too.
main_frame() {
    local screen width
    screen=$(xdotool getdisplaygeometry | cut -d ' ' -f 1)
    for _ in $(seq 300); do
        for w in $(xdotool search --onlyvisible --name '^Kestrin$' 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
            [ "$width" = "$screen" ] && echo "$w" && return
        done
        sleep 0.2
    done
}

# A question box captioned "Kestrin": a visible window of that name other
# than the main frame, waiting for it up to 60 seconds.
question() {
    for _ in $(seq 300); do
        for w in $(xdotool search --onlyvisible --name '^Kestrin$' 2>/dev/null); do
            [ "$w" != "$main" ] && echo "$w" && return
        done
        sleep 0.2
    done
}

# The demo's saved game carries community objects whose required objects
# the demo directory lacks, so saving asks first; No saves it as it is.
answer_no_to_lacking_objects() {
    local asked
    asked=$(question)
    [ -n "$asked" ] || fail "$1 did not ask about objects the saved game lacks"
    sleep 0.5
    xdotool windowfocus --sync "$asked" key alt+n
}

# Waits up to 60 seconds for the editor to end; its exit status, or fails.
ended() {
    for _ in $(seq 600); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            local status=$?
            pid=
            return $status
        fi
        sleep 0.1
    done
    fail "the editor did not end"
}

# A click at X,Y inside window W, as the pointer does it.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The pointer at X,Y inside window W, then the window as NAME.png in the
# screenshot directory once the editor has drawn what the pointer asked for.
shoot() {
    xdotool mousemove --window "$1" "$2" "$3"
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    # What the pointer causes is drawn when the editor is idle again; two
    # equal grabs in a row show that it is.
    local previous= current
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$1" "$scratch/grab.png" 2>/dev/null || continue
        current=$(md5sum <"$scratch/grab.png")
        [ "$current" = "$previous" ] && break
        previous=$current
    done
    cp "$scratch/grab.png" "$shots/$4.png"
}

export HOME=$scratch/home
export GSETTINGS_BACKEND=memory  # GTK keeps its settings to itself
mkdir -p "$HOME" "$scratch/work"
cd "$scratch/work"
"$demo" "$scratch/game" >/dev/null || fail "kestrin-demo could not make the game directory"

echo "First start: the directory dialog, cancelled, ends the program and stores nothing."
"$kestrin" 2>"$scratch/stderr1" &
pid=$!
dialog=$(window '^Please select your locomotion directory$')
[ -n "$dialog" ] || fail "no directory dialog on the first start"
xdotool windowfocus --sync "$dialog" key Escape
ended && fail "a cancelled first start ended with status 0"
grep -qs '^locodir=.' "$HOME/.Kestrin" && fail "a cancelled first start stored a directory"

echo "Later start: no question, the catalogue is built, the main frame shows."
printf 'locodir=%s\n' "$scratch/game" >"$HOME/.Kestrin"
"$kestrin" 2>"$scratch/stderr2" &
pid=$!
main=$(main_frame)
[ -n "$main" ] || fail "no main frame"
objects=$(grep -c '<file ' objcache.xml 2>/dev/null)
[ "$objects" = "$(ls "$scratch/game/ObjData" | grep -ci '\.dat$')" ] \
    || fail "objcache.xml lists ${objects:-no} objects"

echo "File/Open shows the saved game in a window of its own."
save=$scratch/game/Saves/DEMO.SV5
xdotool windowfocus --sync "$main" key --delay 150 alt+f o
open=$(window '^Open file$')
[ -n "$open" ] || fail "File/Open showed no file dialog"
sleep 0.5
xdotool windowfocus --sync "$open" type --delay 20 "$save"
sleep 0.5
xdotool key Return
savegame=$(window "^$save\$")
[ -n "$savegame" ] || fail "no window for $save"

echo "File/Save writes it back and keeps the old file as .BAK."
xdotool windowfocus --sync "$savegame"
sleep 0.5
xdotool windowfocus --sync "$main" key --delay 150 alt+f s
answer_no_to_lacking_objects "File/Save"
for _ in $(seq 300); do [ -f "$save.BAK" ] && break; sleep 0.1; done
[ -f "$save.BAK" ] || fail "File/Save made no $save.BAK"

echo "File/Exit closes the window and ends the program."
xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"

echo "Command line: a relative name opens in its own window once the objects are read."
cp "$save" "$scratch/before.SV5"
rm -f "$save.BAK"
(cd "$scratch/game" && exec "$kestrin" Saves/DEMO.SV5 2>"$scratch/stderr3") &
pid=$!
savegame=$(window "^$save\$")
[ -n "$savegame" ] || fail "kestrin Saves/DEMO.SV5 opened no window for $save"
main=$(main_frame)
[ -n "$main" ] || fail "no main frame"

# Places inside the saved game's window (960 x 720 when it opens), from its
# top left corner: the notebook's tabs, then each page's controls.
general_tab="46 18"; objdata_tab="130 18"; companies_tab="225 18"
vehicles_class="43 589"     # "Vehicles" in the class list
filter="355 61"             # the filter above the object list
first_object="164 91"       # the check box of the list's first item
first_caption="260 91"      # the first item's text
company3="70 128"           # the fourth line of the company list
vehicles_page="321 66"      # the company's "Vehicles" page
second_vehicle="204 118"    # the check box of its second vehicle
check_all="238 690"

echo "The player's edit: an object ticked on \"ObjData\", company 3 given vehicles on \"Companies\"."
# shellcheck disable=SC2086 # the places are two numbers each
{
    xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
    click "$savegame" $general_tab
    shoot "$savegame" 600 600 general
    click "$savegame" $objdata_tab
    click "$savegame" $vehicles_class
    # The filter finds the coach among the vehicles; its tick puts it in the game.
    click "$savegame" $filter
    xdotool type --delay 20 "Coach"
    click "$savegame" $first_object
    # The filter again, and the pointer over a real object to show its picture.
    click "$savegame" $filter
    xdotool key ctrl+a type --delay 20 "Caiman"
    shoot "$savegame" $first_caption objdata
    click "$savegame" $companies_tab
    click "$savegame" $company3
    click "$savegame" $vehicles_page
    click "$savegame" $check_all
    click "$savegame" $second_vehicle
    shoot "$savegame" 600 400 companies
}

echo "File/Save as writes a new file; the window then bears its name."
copy=$scratch/game/Saves/COPY.SV5
xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
sleep 0.5
xdotool windowfocus --sync "$main" key --delay 150 alt+f a
saveas=$(window '^Save file as$')
[ -n "$saveas" ] || fail "File/Save as showed no file dialog"
sleep 0.5
xdotool windowfocus --sync "$saveas" key ctrl+a type --delay 20 "$copy"
sleep 0.5
xdotool key Return
answer_no_to_lacking_objects "File/Save as"
renamed=$(window "^$copy\$")
[ -n "$renamed" ] || fail "the window was not renamed to $copy"
[ -f "$copy" ] || fail "Save as wrote no $copy"
[ -e "$copy.BAK" ] && fail "Save as kept a .BAK of a file that was not there"
cmp -s "$save" "$scratch/before.SV5" || fail "Save as changed the original"
[ -e "$save.BAK" ] && fail "Save as made a .BAK of the original"

xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"

echo "kestrin-tool reads the edit back from the new file."
"$tool" objects "$copy" --game "$scratch/game" >"$scratch/objects.txt" || fail "kestrin-tool objects refused $copy"
grep -Eq '^ *[0-9]+ +23 Vehicles +KSCOACH$' "$scratch/objects.txt" || fail "the ticked coach is in no vehicle slot"
"$tool" objects "$save" --game "$scratch/game" | grep -q 'KSCOACH' && fail "the original carries the coach"
# Company 3 holds every vehicle of the list but the second, the tram, in slot order.
"$tool" companies "$copy" --game "$scratch/game" >"$scratch/companies.txt" || fail "kestrin-tool companies refused $copy"
company3=$(awk '/^ *[0-9]+  / { inside = ($1 == 3); next } inside { print $1 }' "$scratch/companies.txt" | tr '\n' ' ')
[ "$company3" = "OG_PCAR1 OG_HGE44 KSSTEAM1 KSSTEAM2 KSWAGON KSCOACH " ] \
    || fail "company 3 has the vehicles: ${company3:-none}"
"$tool" companies "$save" --game "$scratch/game" >"$scratch/before.txt"
others() { awk '/^ *[0-9]+  / { c = $1 } c != 3' "$1"; }
diff <(others "$scratch/before.txt") <(others "$scratch/companies.txt") >/dev/null \
    || fail "Save as changed another company's vehicles"

echo "Opening the original and closing it unchanged asks nothing and writes nothing."
"$kestrin" "$save" 2>"$scratch/stderr4" &
pid=$!
savegame=$(window "^$save\$")
[ -n "$savegame" ] || fail "kestrin $save opened no window"
main=$(main_frame)
[ -n "$main" ] || fail "no main frame"
xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"
cmp -s "$save" "$scratch/before.SV5" || fail "closing an unchanged game wrote it"
[ -e "$save.BAK" ] && fail "closing an unchanged game made a .BAK"
echo "passed"
