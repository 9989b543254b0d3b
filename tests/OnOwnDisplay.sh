#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, which goes with it.
#   OnOwnDisplay.sh PROGRAM [ARGUMENTS]
#
# Why not one display for all the tests: an X server resets when its last
# client leaves, and a program that connects during the reset is turned away.
# GTK then fails to start ("Unable to initialize GTK+") whenever one test
# program ends while the next starts, which ctest -j does all the time. The
# display here belongs to one program and does not reset (-noreset), and no
# other test's windows, pointer or focus can meet it.
set -euo pipefail

# Listing a GoogleTest program's tests opens no window.
for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done
if ! command -v xvfb-run >/dev/null; then
    echo "OnOwnDisplay.sh: xvfb-run is missing; bash scripts/setup.sh --tests installs it" >&2
    exit 1
fi
# KESTRIN_SCREEN gives another screen size, as WIDTHxHEIGHTxDEPTH.
exec xvfb-run -a -s "-screen 0 ${KESTRIN_SCREEN:-1280x1024x24} -noreset" "$@"
