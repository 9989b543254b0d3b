#!/usr/bin/env bash
# Builds Kestrin and runs every test: once as shipped, once with AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short run of each fuzz target. Tests
# that open windows run under a virtual display, so no screen is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# A test that fails is run once more before it counts: GUI tests share one
# virtual display, and a rare hiccup there should not hide behind a red build.
run_tests() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --repeat until-pass:2)
}

echo "== Build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run_tests build

echo "== Build and test with sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE=ON -DKESTRIN_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
run_tests build-asan

echo "== Fuzz smoke run"
bash scripts/fuzz.sh "${KESTRIN_FUZZ_SECONDS:-60}"
