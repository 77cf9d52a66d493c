#!/bin/sh
# Builds the library and the benchmark of whole exported calls natively without sanitizers and
# prints its figures: StarteKorvana in information mode and as a purchase, the library loaded once.
# Usage: bench/run_calls.sh [--info N] [--purchases M]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KVA_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVA_SANITIZE=OFF \
    -DKVA_TESTS=OFF >/dev/null
cmake --build "$build" --target call_bench >/dev/null
"$build/bench/call_bench" --library "$build/bin/libkorvana.so" "$@"
