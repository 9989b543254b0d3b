#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60),
# starting from seed corpora made by the test builders. Corpora grow in
# build-fuzz/corpus/, so later runs start from what earlier runs found.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

bash scripts/setup.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*Fuzzer.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
cmake --build --preset fuzz -j "$jobs" --target fuzz-seeds "${targets[@]}"

# Inputs may grow somewhat past the largest seed of each target: real object
# files reach 160 KB, the compact full-size saves about 70 KB, the real
# objects' decoded data 280 KB.
max_len() {
    case "$1" in
        chunk) echo 8192 ;;
        objectfile) echo 262144 ;;
        savegame) echo 131072 ;;
        imagetable) echo 327680 ;;
        cataloguecache) echo 65536 ;;
        *) echo 0 ;;  # libFuzzer's own guess from the corpus
    esac
}

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/tests/fuzz/fuzz-seeds "$seeds"

# A finding from an earlier run is looked at then; each run starts clean.
rm -rf build-fuzz/findings
mkdir -p build-fuzz/findings build-fuzz/logs
for target in "${targets[@]}"; do
    name=${target%Fuzzer}
    name=$(echo "$name" | tr '[:upper:]' '[:lower:]')
    corpus=build-fuzz/corpus/$name
    log=build-fuzz/logs/$name.log
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ \
        "$corpus" "$seeds/$name" >"$log" 2>&1 || true
    # The last coverage line and the final statistics: executions, speed, peak memory.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E '^(stat::|Done)' "$log" || true
    # libFuzzer exits non-zero on a finding (crash, leak, time-out, memory), and writes it here.
    if compgen -G "build-fuzz/findings/*" >/dev/null; then
        tail -n 60 "$log"
        echo "$target found a problem: the input is in build-fuzz/findings/, the whole log in $log"
        exit 1
    fi
done
