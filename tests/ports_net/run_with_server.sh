#!/bin/bash
# Usage: run_with_server.sh <command...>
# Starts the Http test servers on free loopback ports (origin, forward proxy, HTTPS with a
# throw-away self-signed certificate), exports their addresses, runs the command (for example
# "wine ports_net_tests.exe"), stops the servers and exits with the command's exit code.
# The server program is $KVA_HTTP_TEST_SERVER (default: http-test-server on the PATH).
set -u
server="${KVA_HTTP_TEST_SERVER:-http-test-server}"
work="$(mktemp -d)"
pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# start <name> <args...>: starts one server instance and sets $port to its port.
start() {
    local name="$1"
    shift
    "$server" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=("$!")
    port=""
    for _ in $(seq 1 100); do
        port="$(sed -n 's/^PORT \([0-9]*\)$/\1/p' "$work/$name.out")"
        [ -n "$port" ] && return 0
        sleep 0.05
    done
    echo "run_with_server.sh: $name did not start: $(cat "$work/$name.err")" >&2
    exit 1
}

start origin
export KVA_HTTP_TEST_URL="http://127.0.0.1:$port"
start proxy --proxy
export KVA_HTTP_TEST_PROXY="127.0.0.1:$port"

# A port that was just in use and is closed now.
start closed
kill "${pids[-1]}" && wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'
export KVA_HTTP_TEST_CLOSED_URL="http://127.0.0.1:$port"

if openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1" \
    -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1; then
    start tls --tls "$work/cert.pem" "$work/key.pem"
    export KVA_HTTPS_TEST_URL="https://127.0.0.1:$port"
    # The self-signed certificate is its own authority.
    export KVA_HTTPS_TEST_CA="$work/cert.pem"
fi

# The tests decide about proxies themselves.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

"$@"
exit $?
