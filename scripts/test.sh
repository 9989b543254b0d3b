#!/usr/bin/env bash
# Builds Kestrin and runs every test: once as shipped, once with AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short run of each fuzz target. Tests
# that open windows start a virtual display each (tests/OnOwnDisplay.sh), so
# no screen is needed. A test that fails fails the run: nothing is retried.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

run_tests() {
    (cd "$1" && ctest --output-on-failure -j "$jobs")
}

echo "== Build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
run_tests build

echo "== Build and test with sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE=ON -DKESTRIN_BENCH=OFF \
    -DKESTRIN_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
run_tests build-asan

echo "== Fuzz smoke run"
bash scripts/fuzz.sh "${KESTRIN_FUZZ_SECONDS:-60}"
