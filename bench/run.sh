#!/bin/sh
# Builds the benchmark natively without sanitizers and prints its figures: the calls of one
# exported call and getErgebnis beside curl (shop_bench), then the download export end to end
# beside curl plus cp at 10, 50, 200 and 300 MiB (call_bench --downloads).
# Usage: bench/run.sh [--mb N] [--pairs N] [--built]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KVA_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVA_SANITIZE=OFF \
    -DKVA_TESTS=OFF >/dev/null
cmake --build "$build" --target shop_bench call_bench korvana >/dev/null
"$build/bench/shop_bench" "$@"
echo
"$build/bench/call_bench" --library "$build/bin/libkorvana.so" --downloads "${KVA_DOWNLOAD_MB:-10,50,200,300}"
