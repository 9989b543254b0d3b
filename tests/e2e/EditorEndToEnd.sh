#!/usr/bin/env bash
# Starts the real editor on a virtual display and drives it with xdotool as a
# user would: --help and a wrong option, answered without a window; a first
# start that is cancelled, then a start with the demo game directory, opening
# its saved game through File/Open, an object ticked, File/Save (what it wrote
# read back) and File/Exit; then a start that opens the saved game named on
# the command line and edits it as a player would (an object ticked on
# "ObjData", a company given vehicles on "Companies"), File/Save as, the new
# file checked with kestrin-tool; a start that closes the original
# unchanged and asks nothing; last, the copy's selection exported to a list
# and imported into the original through the preview, the "Show" filter
# chosen, the original saved and checked with kestrin-tool.
# The program tells where its controls stand (KESTRIN_LAYOUT_FILE), so every
# click aims at a control it found there, and every step waits for what it
# expects rather than for a fixed time.
# Along the way: the lists sorted, the details wrapped within a window of its
# default size (960 x 720, and 1600 x 1200), the title's mark of unsaved
# changes, Space after a refusal's message box however it was closed, and not
# one GTK warning on stderr.
# Usage: EditorEndToEnd.sh KESTRIN KESTRIN_DEMO KESTRIN_TOOL [SCREENSHOT_DIR]
# (ctest runs it on a display of its own, 1680 x 1300). The screenshots of the
# pages are kept in SCREENSHOT_DIR.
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

FAILURE_SHOT=/tmp/kestrin-e2e-failure.png
WAIT_STEPS=300  # 60 seconds: a sanitizer build on a busy machine starts slowly
# shellcheck source=../support/OnScreen.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/OnScreen.sh"

# A window captioned "Kestrin", waiting up to 60 seconds for it: with "wide",
# the main frame, the strip as wide as the screen; with "narrow", a message
# box (the progress dialogs are captioned "Kestrin" too). Prints nothing when
# none came.
kestrin_window() {
    local screen width
    screen=$(xdotool getdisplaygeometry | cut -d ' ' -f 1)
    for _ in $(seq "$WAIT_STEPS"); do
        for w in $(xdotool search --onlyvisible --name '^Kestrin$' 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
            [ -n "$width" ] || continue
            if [ "$1" = wide ]; then
                [ "$width" = "$screen" ] && echo "$w" && return
            else
                [ "$width" != "$screen" ] && echo "$w" && return
            fi
        done
        sleep 0.2
    done
}

main_frame() {
    kestrin_window wide
}

# Starts the editor on a saved game, its errors to a file, and waits for the
# game's window and the main frame: pid, savegame and main name them.
open_save() {
    "$kestrin" "$1" 2>"$2" &
    pid=$!
    savegame=$(window "^$1\$")
    [ -n "$savegame" ] || fail "kestrin $1 opened no window"
    main=$(main_frame)
    [ -n "$main" ] || fail "no main frame"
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

# Where a control of the file window TITLE stands on the screen, from the
# program's own layout report: the first of KIND whose label matches the
# pattern LABEL (awk's), waiting up to 60 seconds for it to be laid out. The
# point is the control's middle; for a check box, its tick.
place() {
    local rect
    for _ in $(seq "$WAIT_STEPS"); do
        rect=$(awk -F '\t' -v t="$1" -v k="$2" -v l="$3" '$1 == t && $2 == k && $3 ~ l { print $4; exit }' \
            "$layout" 2>/dev/null)
        if [ -n "$rect" ]; then
            set -- "$2" $rect
            if [ "$1" = box ]; then
                echo "$(($2 + 8)) $(($3 + $5 / 2))"
            else
                echo "$(($2 + $4 / 2)) $(($3 + $5 / 2))"
            fi
            return
        fi
        sleep 0.2
    done
}

# A click on a control of the file window TITLE (see place), as the pointer does it.
click() {
    local at
    at=$(place "$@")
    [ -n "$at" ] || fail "no $2 \"$3\" in the window $1"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --sync $at click 1
}

# Waits up to 60 seconds until the window TITLE shows a control (see place).
shows() {
    [ -n "$(place "$@")" ] || fail "the window $1 shows no $2 \"$3\""
}

# Waits up to 60 seconds until the window TITLE no longer shows a control.
hides() {
    for _ in $(seq "$WAIT_STEPS"); do
        awk -F '\t' -v t="$1" -v k="$2" -v l="$3" '$1 == t && $2 == k && $3 ~ l { found = 1 } END { exit !found }' \
            "$layout" 2>/dev/null || return 0
        sleep 0.2
    done
    fail "the window $1 still shows $2 \"$3\""
}

# The pointer on a control of window TITLE (see place), then the window
# WINDOW as NAME.png in the screenshot directory once the editor has drawn
# what the pointer asked for.
shoot() {
    local at
    at=$(place "$2" "$3" "$4")
    [ -n "$at" ] || fail "no $3 \"$4\" to point at in the window $2"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --sync $at
    set -- "$1" "$5"
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    grab_when_idle "$1" "$shots/$2.png"
}

# A message box (see kestrin_window).
message_box() {
    kestrin_window narrow
}

# Closes the message box (see message_box), failing with the words given
# when none comes: with the key KEY, or with a click on its button for
# "click", after which the keyboard goes back to the window $savegame.
dismiss() {
    local box
    box=$(message_box)
    [ -n "$box" ] || fail "$1"
    if [ "${2:-Return}" = click ]; then
        # shellcheck disable=SC2046 # the box's place and size
        eval $(xdotool getwindowgeometry --shell "$box")
        xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1
    else
        xdotool windowfocus --sync "$box" key "${2:-Return}"
    fi
    for _ in $(seq "$WAIT_STEPS"); do
        if ! xdotool getwindowname "$box" >/dev/null 2>&1 || [ -z "$(message_box_now)" ]; then
            # The window goes before its modal loop has ended; keys pressed
            # in between are the box's, as they would be for a player.
            sleep 0.5
            # Without a window manager a click leaves the keyboard with no
            # window; a desktop gives it back to the window the box was over.
            [ "${2:-}" = click ] && xdotool windowfocus --sync "$savegame"
            return 0
        fi
        sleep 0.2
    done
    fail "the message box stayed after ${2:-Return}"
}

# The message box on the screen now, if any.
message_box_now() {
    WAIT_STEPS=1 message_box
}

# Space as a player presses it: held for a moment, while the editor may
# already answer, then released.
press_space() {
    xdotool keydown space
    sleep 0.3
    xdotool keyup space
}

# The title of window WINDOW.
title_of() {
    xdotool getwindowname "$1" 2>/dev/null
}

# The labels of the object list's rows as the window TITLE shows them, top to bottom.
object_rows() {
    awk -F '\t' -v t="$1" '$1 == t && $2 == "box" { split($4, r, " "); if (x == "") x = r[1]; if (r[1] == x) print $3 }' \
        "$layout"
}

# Fails when a GTK warning stands in the standard error file FILE.
no_gtk_warnings() {
    if grep -E '(Gtk|Gdk|GLib|GLib-GObject|Pango)-(WARNING|CRITICAL)' "$1"; then
        fail "GTK warned on stderr ($2)"
    fi
}

export HOME=$scratch/home
export XDG_CACHE_HOME=$HOME/.cache  # the catalogue kept between starts, never the user's
export GSETTINGS_BACKEND=memory  # GTK keeps its settings to itself
layout=$scratch/layout.txt
export KESTRIN_LAYOUT_FILE=$layout
mkdir -p "$HOME" "$scratch/work"
cd "$scratch/work"
"$demo" "$scratch/game" >/dev/null || fail "kestrin-demo could not make the game directory"

echo "Options: --help and --version print and end; a wrong option is a usage error."
DISPLAY= "$kestrin" --help >"$scratch/help.txt" 2>&1 || fail "kestrin --help ended with status $?"
grep -q '^Usage: kestrin ' "$scratch/help.txt" || fail "kestrin --help printed no usage"
DISPLAY= "$kestrin" --version | grep -q '^kestrin [0-9]' || fail "kestrin --version printed no version"
DISPLAY= "$kestrin" --frobnicate >/dev/null 2>"$scratch/usage.txt"
[ $? = 1 ] || fail "kestrin --frobnicate did not end with status 1"
grep -q "unknown option '--frobnicate'" "$scratch/usage.txt" || fail "kestrin --frobnicate did not say why"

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
[ -s "$XDG_CACHE_HOME/kestrin/objects.cache" ] || fail "the catalogue was not kept for the next start"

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

echo "The vehicles are listed by description, whatever the directory's order."
cp "$save" "$scratch/original.SV5"
click "$save" tab '^ObjData$'
click "$save" line '^Vehicles$'
shows "$save" box '^Kestrin Coach'
rows=$(object_rows "$save")
[ -n "$rows" ] && [ "$rows" = "$(printf '%s\n' "$rows" | LC_ALL=C sort -f)" ] \
    || fail "the vehicles are not sorted: $(printf '%s' "$rows" | tr '\n' '|')"

echo "An object ticked marks the title; Ctrl+S in the window writes it and keeps the old file as .BAK."
[ "$(title_of "$savegame")" = "$save" ] || fail "an unchanged window is titled $(title_of "$savegame")"
click "$save" box '^Kestrin Coach'
for _ in $(seq "$WAIT_STEPS"); do [ "$(title_of "$savegame")" = "*$save" ] && break; sleep 0.2; done
[ "$(title_of "$savegame")" = "*$save" ] || fail "a changed window is titled $(title_of "$savegame")"
echo "The engine whose train runs on the map cannot be taken away: the click is refused and says why."
click "$save" box '^Kestrin Class 1 Steam Engine'
dismiss "unticking the engine in use gave no refusal"
echo "With the keyboard on it, every Space refuses again, however the message box was closed."
closed=Return
for closing in Return Escape click; do
    press_space
    dismiss "Space after a message box closed with $closed did nothing" "$closing"
    closed=$closing
done
press_space
dismiss "Space after a message box closed with a click did nothing"
xdotool windowfocus --sync "$savegame" key ctrl+s
for _ in $(seq "$WAIT_STEPS"); do [ -f "$save.BAK" ] && break; sleep 0.1; done
[ -f "$save.BAK" ] || fail "Ctrl+S made no $save.BAK"
for _ in $(seq "$WAIT_STEPS"); do [ "$(title_of "$savegame")" = "$save" ] && break; sleep 0.2; done
[ "$(title_of "$savegame")" = "$save" ] || fail "a saved window is titled $(title_of "$savegame")"
cmp -s "$save.BAK" "$scratch/original.SV5" || fail "$save.BAK is not the file as it was"
"$tool" objects "$save" --game "$scratch/game" >"$scratch/saved.txt" || fail "kestrin-tool objects refused $save"
grep -Eq '^ *[0-9]+ +23 Vehicles +KSCOACH$' "$scratch/saved.txt" || fail "the saved file lacks the ticked coach"
grep -Eq '^ *[0-9]+ +23 Vehicles +KSSTEAM1$' "$scratch/saved.txt" || fail "the engine in use left the saved file"
"$tool" check "$save" --game "$scratch/game" >/dev/null || fail "the game could not load $save after the edit"

echo "File/Exit closes the window and ends the program."
xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"
no_gtk_warnings "$scratch/stderr2" "File/Open, a tick, refusals and a save"

echo "Command line: a relative name opens in its own window once the objects are read."
cp "$scratch/original.SV5" "$save"
cp "$save" "$scratch/before.SV5"
rm -f "$save.BAK"
(cd "$scratch/game" && exec "$kestrin" Saves/DEMO.SV5 2>"$scratch/stderr3") &
pid=$!
savegame=$(window "^$save\$")
[ -n "$savegame" ] || fail "kestrin Saves/DEMO.SV5 opened no window for $save"
main=$(main_frame)
[ -n "$main" ] || fail "no main frame"

echo "The player's edit: an object ticked on \"ObjData\", company 3 given vehicles on \"Companies\"."
xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
click "$save" tab '^General$'
shoot "$savegame" "$save" tab '^General$' general
click "$save" tab '^ObjData$'
click "$save" line '^Vehicles$'
echo "The details of the engine in use are read whole at the window's default size, and at 1600 x 1200."
eval "$(xdotool getwindowgeometry --shell "$savegame")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] || fail "the window opened at ${WIDTH}x$HEIGHT, not 960x720"
for size in 960x720 1600x1200; do
    xdotool windowsize --sync "$savegame" "${size%x*}" "${size#*x}"
    shoot "$savegame" "$save" box '^Kestrin Class 1 Steam Engine' "objdata-$size"
    shows "$save" label '^Cannot be taken away: in use: '
    eval "$(xdotool getwindowgeometry --shell "$savegame")"
    lock=$(awk -F '\t' -v t="$save" '$1 == t && $2 == "label" && $3 ~ /^Cannot be taken away/ { print $4; exit }' "$layout")
    line=$(awk -F '\t' -v t="$save" '$1 == t && $2 == "label" && $3 == "Uses" { print $4; exit }' "$layout")
    # shellcheck disable=SC2086 # x y width height
    set -- $lock $line
    [ $(($1 + $3)) -le $((X + WIDTH)) ] && [ $(($2 + $4)) -le $((Y + HEIGHT)) ] \
        || fail "at $size the lock's reason ($lock) runs out of the window (${WIDTH}x$HEIGHT at $X,$Y)"
    [ "$size" = 960x720 ] && { [ "$4" -ge $((2 * $8)) ] || fail "at $size the lock's reason is not wrapped ($lock)"; }
done
xdotool windowsize --sync "$savegame" 960 720
# The filter finds the coach among the vehicles; its tick puts it in the game.
click "$save" text .
xdotool type --delay 20 "Coach"
hides "$save" box '^4/4 Caiman'  # the filter has narrowed the list
click "$save" box '^Kestrin Coach'
# The filter again, and the pointer over a real object to show its picture.
click "$save" text .
xdotool key ctrl+a type --delay 20 "Caiman"
hides "$save" box '^Kestrin Coach'
shoot "$savegame" "$save" box '^4/4 Caiman' objdata
click "$save" tab '^Companies$'
click "$save" line '^Moorland Motors$'
click "$save" tab '^Vehicles$'
click "$save" button '^Check all$'
click "$save" box '^Kestrin Class 2 Tank Engine'
shoot "$savegame" "$save" button '^Uncheck all$' companies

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
renamed=$(window "^$copy\$")
[ -n "$renamed" ] || fail "the window was not renamed to $copy"
[ -f "$copy" ] || fail "Save as wrote no $copy"
[ -e "$copy.BAK" ] && fail "Save as kept a .BAK of a file that was not there"
cmp -s "$save" "$scratch/before.SV5" || fail "Save as changed the original"
[ -e "$save.BAK" ] && fail "Save as made a .BAK of the original"

xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"
no_gtk_warnings "$scratch/stderr3" "a start with a saved game, every page, resizing and Save as"

echo "kestrin-tool reads the edit back from the new file."
"$tool" objects "$copy" --game "$scratch/game" >"$scratch/objects.txt" || fail "kestrin-tool objects refused $copy"
grep -Eq '^ *[0-9]+ +23 Vehicles +KSCOACH$' "$scratch/objects.txt" || fail "the ticked coach is in no vehicle slot"
"$tool" objects "$save" --game "$scratch/game" >"$scratch/original.txt" || fail "kestrin-tool objects refused $save"
grep -q 'KSCOACH' "$scratch/original.txt" && fail "the original carries the coach"
"$tool" check "$copy" --game "$scratch/game" >/dev/null || fail "the game could not load $copy"
# Company 3 holds every vehicle of the list but the second, the tank engine, in slot order.
"$tool" companies "$copy" --game "$scratch/game" >"$scratch/companies.txt" || fail "kestrin-tool companies refused $copy"
company3=$(awk '/^ *[0-9]+  / { inside = ($1 == 3); next } inside { print $1 }' "$scratch/companies.txt" | tr '\n' ' ')
[ "$company3" = "KSSTEAM1 KSWAGON KSCOACH " ] \
    || fail "company 3 has the vehicles: ${company3:-none}"
"$tool" companies "$save" --game "$scratch/game" >"$scratch/before.txt" || fail "kestrin-tool companies refused $save"
others() { awk '/^ *[0-9]+  / { c = $1 } c != 3' "$1"; }
diff <(others "$scratch/before.txt") <(others "$scratch/companies.txt") >/dev/null \
    || fail "Save as changed another company's vehicles"

echo "Opening the original and closing it unchanged asks nothing and writes nothing."
open_save "$save" "$scratch/stderr4"
xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"
cmp -s "$save" "$scratch/before.SV5" || fail "closing an unchanged game wrote it"
[ -e "$save.BAK" ] && fail "closing an unchanged game made a .BAK"
no_gtk_warnings "$scratch/stderr4" "opening and closing a saved game"

echo "A selection travels: exported from the copy, imported into the original, saved and checked."
list=$scratch/work/COPY.txt
open_save "$copy" "$scratch/stderr5"
xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
sleep 0.5
# The file dialogs of both commands, as File/Save as is answered.
answer_file_dialog() {
    local dialog
    dialog=$(window "$1")
    [ -n "$dialog" ] || fail "no file dialog \"$1\""
    sleep 0.5
    xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "$2"
    sleep 0.5
    xdotool key Return
}
xdotool windowfocus --sync "$main" key --delay 150 alt+f e
answer_file_dialog '^Export the selection$' "$list"
for _ in $(seq "$WAIT_STEPS"); do [ -s "$list" ] && break; sleep 0.1; done
grep -q "^Vehicles	KSCOACH	" "$list" || fail "the exported list lacks the coach: $(cat "$list" 2>/dev/null)"
xdotool windowfocus --sync "$main" key --delay 150 alt+f o
answer_file_dialog '^Open file$' "$save"
savegame=$(window "^$save\$")
[ -n "$savegame" ] || fail "no window for $save"
xdotool windowactivate --sync "$savegame" 2>/dev/null || xdotool windowfocus --sync "$savegame"
sleep 0.5
xdotool windowfocus --sync "$main" key --delay 150 alt+f i
answer_file_dialog '^Import a selection$' "$list"
preview=$(window '^Import a selection from COPY.txt$')
[ -n "$preview" ] || fail "importing the list showed no preview"
[ "$(title_of "$savegame")" = "$save" ] || fail "the preview changed the save before OK"
[ -n "$shots" ] && { mkdir -p "$shots"; grab_when_idle "$preview" "$shots/import-preview.png"; }
xdotool windowfocus --sync "$preview" key Return
for _ in $(seq "$WAIT_STEPS"); do [ "$(title_of "$savegame")" = "*$save" ] && break; sleep 0.2; done
[ "$(title_of "$savegame")" = "*$save" ] || fail "OK on the preview did not change the save"
echo "The \"Show\" filter lists the ticked vehicles, and says how many."
click "$save" tab '^ObjData$'
click "$save" line '^Vehicles$'
click "$save" choice '^All$'
sleep 0.5
xdotool key Down Return
shows "$save" choice '^Ticked$'
hides "$save" box '^4/4 Caiman'  # not carried
shows "$save" box '^Kestrin Coach'  # brought by the list
shoot "$savegame" "$save" box '^Kestrin Coach' objdata-filters
xdotool windowfocus --sync "$savegame" key ctrl+s
for _ in $(seq "$WAIT_STEPS"); do [ "$(title_of "$savegame")" = "$save" ] && break; sleep 0.2; done
[ "$(title_of "$savegame")" = "$save" ] || fail "the imported selection was not saved"
xdotool windowfocus --sync "$main" key --delay 150 alt+f x
ended || fail "the editor ended with status $?"
"$tool" objects "$save" --game "$scratch/game" >"$scratch/imported.txt" || fail "kestrin-tool objects refused $save"
grep -Eq '^ *[0-9]+ +23 Vehicles +KSCOACH$' "$scratch/imported.txt" || fail "the imported list's coach is not saved"
"$tool" check "$save" --game "$scratch/game" >/dev/null || fail "the game could not load $save after the import"
no_gtk_warnings "$scratch/stderr5" "exporting and importing a selection"
echo "passed"
