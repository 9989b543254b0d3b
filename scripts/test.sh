#!/usr/bin/env bash
# Builds Kestrin and runs every test: once as shipped, once with AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short run of each fuzz target. Tests
# that open windows start a virtual display each (tests/OnOwnDisplay.sh), so
# no screen is needed. A test that fails fails the run: nothing is retried.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

# The build variants are the presets of CMakePresets.json; the first treats
# every warning in our code as an error.
build_and_test() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
    ctest --preset "$1" -j "$jobs"
}

echo "== Build and test"
build_and_test test

echo "== Build and test with sanitizers"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
build_and_test asan

echo "== Fuzz smoke run"
bash scripts/fuzz.sh "${KESTRIN_FUZZ_SECONDS:-60}"
