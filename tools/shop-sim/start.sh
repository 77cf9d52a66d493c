#!/bin/sh
# Starts the shop simulator in the background with SCENARIO and prints its base address.
# Usage: start.sh SCENARIO [RECORD_FILE]   (the process id goes to $SIM_PID_FILE when set)
# With $SIM_TLS_DIR set (a folder holding cert.pem and key.pem, see scripts/demo/shop_web_tls.sh)
# the web pages are also served over https; their port goes to $SIM_TLS_DIR/tlsport.
set -eu
scenario=$1
record=${2:-}
here=$(dirname "$0")
sim=${KVA_SHOP_SIM:-$here/../../build/native/tools/shop-sim/korvana-shop-sim}
portfile=$(mktemp)
set -- --scenario "$scenario" --port-file "$portfile"
if [ -n "$record" ]; then
    set -- "$@" --record "$record"
fi
tls=${SIM_TLS_DIR:-}
if [ -n "$tls" ]; then
    rm -f "$tls/tlsport"
    set -- "$@" --tls-cert "$tls/cert.pem" --tls-key "$tls/key.pem" --tls-port-file "$tls/tlsport"
fi
"$sim" "$@" >/dev/null &
pid=$!
[ -n "${SIM_PID_FILE:-}" ] && echo "$pid" >"$SIM_PID_FILE"
for _ in $(seq 50); do
    [ -s "$portfile" ] && { [ -z "$tls" ] || [ -s "$tls/tlsport" ]; } && break
    sleep 0.1
done
port=$(cat "$portfile")
rm -f "$portfile"
[ -n "$port" ] || { echo "shop simulator did not start" >&2; kill "$pid"; exit 1; }
echo "http://127.0.0.1:$port"
