#!/usr/bin/env bash
# Sets up, builds the Release configuration into build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

bash ./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTONZIK_BUILD_BENCH=ON
cmake --build build -j"$(nproc)"

# ---- start ---------------------------------------------------------------------------------------
# TODO: start the application here once the shell exists, and drop the benchmark run below.
echo "Tonzik Amp: the application window comes in a later step; for now this runs the model benchmarks."
exec build/bench/tonzik_bench "$@"
