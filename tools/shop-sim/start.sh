#!/bin/sh
# Starts the shop simulator in the background with SCENARIO and prints its base address.
# Usage: start.sh SCENARIO [RECORD_FILE]   (the process id goes to $SIM_PID_FILE when set)
set -eu
scenario=$1
record=${2:-}
here=$(dirname "$0")
sim=${KVA_SHOP_SIM:-$here/../../build/native/tools/shop-sim/korvana-shop-sim}
portfile=$(mktemp)
if [ -n "$record" ]; then
    "$sim" --scenario "$scenario" --port-file "$portfile" --record "$record" >/dev/null &
else
    "$sim" --scenario "$scenario" --port-file "$portfile" >/dev/null &
fi
pid=$!
[ -n "${SIM_PID_FILE:-}" ] && echo "$pid" >"$SIM_PID_FILE"
for _ in $(seq 50); do
    [ -s "$portfile" ] && break
    sleep 0.1
done
port=$(cat "$portfile")
rm -f "$portfile"
[ -n "$port" ] || { echo "shop simulator did not start" >&2; kill "$pid"; exit 1; }
echo "http://127.0.0.1:$port"
