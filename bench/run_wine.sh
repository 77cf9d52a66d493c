#!/bin/bash
# The large-answer figures of the Windows build under Wine beside the Linux figures.
# Builds the native benchmark (build/bench) and the Windows program (build/win32, which must be
# configured as README.md shows), starts the shop simulator natively with a prebuilt product,
# and runs shop_bench_win.exe from a folder holding kva_config.ini. A second run with a product
# above the default answer limit shows the error a 32-bit host gets instead of a crash.
# Usage: bench/run_wine.sh [--mb N] [--big-mb N]        (default 50 and 300)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=${KVA_BENCH_BUILD:-$root/build/bench}
win=${KVA_WIN_BUILD:-$root/build/win32}
mb=50
big=300
while [ $# -gt 0 ]; do
    case "$1" in
    --mb) mb=$2; shift 2 ;;
    --big-mb) big=$2; shift 2 ;;
    *) echo "usage: $0 [--mb N] [--big-mb N]" >&2; exit 2 ;;
    esac
done

"$root/bench/run.sh" --mb "$mb"
cmake --build "$win" --target shop_bench_win >/dev/null

work=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX=${WINEPREFIX:-$win/wine-prefix} WINEARCH=win32 WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
fi

# run_windows <product MiB> <rounds>
run_windows() {
    printf '{"prebuilt":true,"ergebnisse":{"BIG_1":{"status":"OK","png":{"mb":%s}}}}' "$1" \
        >"$work/scenario.json"
    rm -f "$work/port"
    "$native/tools/shop-sim/korvana-shop-sim" --scenario "$work/scenario.json" \
        --port-file "$work/port" >/dev/null &
    sim_pid=$!
    for _ in $(seq 1 200); do
        [ -s "$work/port" ] && break
        sleep 0.05
    done
    printf '[kva_url]\nUrl=http://127.0.0.1:%s\n[kva_timeout]\nEmpfang=120000\n' \
        "$(cat "$work/port")" >"$work/kva_config.ini"
    cp "$win/bench/shop_bench_win.exe" "$work/"
    (cd "$work" && wine shop_bench_win.exe --rounds "$2")
    kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
}

echo
run_windows "$mb" 5
echo
echo "a product of $big MiB (answer above the default limit of 256 MiB):"
run_windows "$big" 1
