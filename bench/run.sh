#!/bin/sh
# Builds the benchmark natively without sanitizers and prints its figures.
# Usage: bench/run.sh [--mb N]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KVA_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVA_SANITIZE=OFF \
    -DKVA_TESTS=OFF >/dev/null
cmake --build "$build" --target shop_bench >/dev/null
"$build/bench/shop_bench" "$@"
