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

# Inputs may grow past the largest real ones: saves reach 2.5 MB as the game
# writes them and 6.3 MB as the editor does (every chunk uncompressed), object
# files 1.1 MB, their decoded data 2.1 MB. One chunk stays small: what a
# chunk's length can do to the decoder, a few bytes that expand reach too.
max_len() {
    case "$1" in
        chunk) echo 8192 ;;
        objectfile) echo 3145728 ;;
        savegame) echo 8388608 ;;
        imagetable) echo 3145728 ;;
        selectionlist) echo 65536 ;;  # some 2,000 lines; lists a player writes are a few KB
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
    found=build-fuzz/found/$name
    log=build-fuzz/logs/$name.log
    rm -rf "$found"
    mkdir -p "$corpus" "$found"
    echo "== $target for ${seconds}s"
    build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ \
        "$found" "$corpus" "$seeds/$name" >"$log" 2>&1 || true
    # The corpus keeps what the run found but full-size inputs: nearly each
    # variant of the real-size save adds features, about 600 MB in ten minutes,
    # and replaying them would take the next short run's whole time. They are
    # found again from the seed.
    find "$found" -type f -size -1024k -exec mv -f -t "$corpus" {} +
    rm -rf "$found"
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
rm -rf build-fuzz/found
