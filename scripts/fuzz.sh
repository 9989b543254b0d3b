#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60),
# starting from seed corpora made by the test builders. Corpora grow in
# build-fuzz/corpus/, so later runs start from what earlier runs found.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKESTRIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*Fuzzer.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
cmake --build build-fuzz -j "$jobs" --target fuzz-seeds "${targets[@]}"

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/tests/fuzz/fuzz-seeds "$seeds"

for target in "${targets[@]}"; do
    name=${target%Fuzzer}
    name=$(echo "$name" | tr '[:upper:]' '[:lower:]')
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus" build-fuzz/findings
    echo "== $target for ${seconds}s"
    build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ "$corpus" "$seeds/$name" 2>&1 \
        | grep -E '^(stat::|Done|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' || true
    # libFuzzer exits non-zero on a finding; the pipe above hides that, so check the artifacts.
    if compgen -G "build-fuzz/findings/*" >/dev/null; then
        echo "$target found a crash: see build-fuzz/findings/"
        exit 1
    fi
done
