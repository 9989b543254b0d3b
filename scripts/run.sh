#!/usr/bin/env bash
# Builds Kestrin and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

if [ ! -x build/kestrin ]; then
    echo "Built kestrin-tool and the tests; the editor itself (build/kestrin) is not part of this build yet."
    exit 0
fi
exec build/kestrin "$@"
