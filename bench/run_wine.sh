#!/bin/bash
# The large-answer figures of the Windows build under Wine beside the Linux figures.
# Builds the native benchmark (build/bench) and the Windows program (build/win32, which must be
# configured as README.md shows), starts the shop simulator natively with a prebuilt product,
# and runs shop_bench_win.exe from a folder holding kva_config.ini. A second run with a product
# above the default answer limit shows the error a 32-bit host gets instead of a crash. Each
# getErgebnis is paired with a bare WinHTTP read of the same answer in the same program. The
# download export itself needs the job database, which the Windows build cannot reach under
# Wine here (no Windows Firebird client).
# Usage: bench/run_wine.sh [--mb N] [--big-mb N]        (default 50, then 200; 300 refused)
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

KVA_DOWNLOAD_MB=${KVA_DOWNLOAD_MB:-50,200} "$root/bench/run.sh" --mb "$mb"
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

# run_windows <product MiB> <rounds> [answer limit MB]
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
    base="http://127.0.0.1:$(cat "$work/port")"
    printf '[kva_url]\nUrl=%s\n[kva_timeout]\nEmpfang=120000\n' "$base" >"$work/kva_config.ini"
    if [ $# -gt 2 ]; then
        printf '[kva_limit]\nAntwortMB=%s\n' "$3" >>"$work/kva_config.ini"
    fi
    cp "$win/bench/shop_bench_win.exe" "$work/"
    (cd "$work" && wine shop_bench_win.exe --rounds 1 >/dev/null)
    # The request of that call, for the bare read.
    curl -s "$base/__requests" | python3 -c '
import json, sys
for entry in reversed(json.load(sys.stdin)):
    if entry.get("operation") == "getErgebnis":
        sys.stdout.write(entry["body"]); break' >"$work/request.xml"
    (cd "$work" && wine shop_bench_win.exe --rounds "$2" --request request.xml \
        --endpoint "$base/QZWebShopAbrechnung/WebShopAbrechnungWSService")
    kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
}

echo
run_windows "$mb" 5
echo
echo "a product of 200 MiB (answer limit 400 MB):"
run_windows 200 3 400
echo
echo "a product of $big MiB (answer above the default limit of 256 MiB):"
run_windows "$big" 1
