#!/usr/bin/env bash
# Configures the project as scripts/run.sh does on a fresh clone, with
# GoogleTest and Google Benchmark out of reach: the editor and the demo game
# generator are still there to build, and no test program is.
#   BuildWithoutTestsTest.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
build=$(mktemp -d /tmp/kestrin-notests-XXXXXX)
trap 'rm -rf "$build"' EXIT

grep -q -- '-DKESTRIN_TESTS=OFF' "$source_dir/scripts/run.sh" || {
    echo "FAILED: scripts/run.sh does not configure without the tests"
    exit 1
}
if ! cmake -S "$source_dir" -B "$build" -DKESTRIN_TESTS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "FAILED: configuring without the tests wants a test package"
    exit 1
fi
targets=$(cmake --build "$build" --target help)
for wanted in kestrin kestrin-demo; do
    grep -qx "\.\.\. $wanted" <<<"$targets" || {
        echo "FAILED: no target $wanted"
        exit 1
    }
done
for unwanted in core_tests gui_tests; do
    if grep -qx "\.\.\. $unwanted" <<<"$targets"; then
        echo "FAILED: $unwanted is built all the same"
        exit 1
    fi
done
echo "configured without the tests: kestrin and kestrin-demo, no test programs"
