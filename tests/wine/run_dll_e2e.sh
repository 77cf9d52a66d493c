#!/bin/bash
# Usage: tests/wine/run_dll_e2e.sh <win-build-dir>
# The exports' end-to-end cases (tests/e2e) a second time, against korvana.dll: the native
# e2e_tests program sends every call to korvana-host.exe under Wine, whose korvana.dll reaches
# the job databases through a test fbclient.dll (tools/fbclient-wine, built here with winegcc)
# and the Firebird server on loopback. Called by run_tests.sh with the Wine prefix and the
# display set up; prints one summary line and exits non-zero when a case fails.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
started=$SECONDS

# The forwarding client: an ELF builtin DLL that Wine loads from beside the stand-in. It stays
# out of bin/, where the other Windows tests must find no client.
client_dir="$build/fbclient-wine"
client="$client_dir/fbclient.dll"
sources=("$root/tools/fbclient-wine/fbclient.c" "$root/tools/fbclient-wine/fbclient.spec")
if [ ! -f "$client" ] || [ -n "$(find "${sources[@]}" -newer "$client")" ]; then
    mkdir -p "$client_dir"
    if ! winegcc -m32 -shared -O2 -Wall -Wextra -Werror "${sources[@]}" -ldl \
        -o "$client_dir/fbclient.dll.so"; then
        echo "DLL e2e under Wine: FAILED, the test fbclient.dll could not be built" >&2
        exit 1
    fi
    mv "$client_dir/fbclient.dll.so" "$client"
fi

native="${KVA_NATIVE_BUILD:-$root/build/asan}"
tests="$native/tests/e2e/e2e_tests"
if [ ! -x "$tests" ]; then
    echo "DLL e2e under Wine: FAILED, no native $tests (build the native tree first)" >&2
    exit 1
fi

# The server the test command started, or one of our own.
if [ -z "${KVA_FB_SERVER_PREFIX:-}" ]; then
    eval "$("$root/scripts/firebird/start_server.sh")"
    trap '"$root/scripts/firebird/stop_server.sh" >/dev/null 2>&1 || true' EXIT
fi
if [ -z "${KVA_FB_SERVER_PREFIX:-}" ]; then
    echo "DLL e2e under Wine: FAILED, no Firebird server for the job databases" >&2
    exit 1
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export KVA_E2E_WINE_HOST="$build/bin/korvana-host.exe" KVA_E2E_FBCLIENT="$client"

# The cases that call the exports through the stand-in, in two shards side by side; the
# in-process tests of the boundary have run natively already.
in_process='HostStringsTest.*:HostOutValuesTest.*:OfflineMeldungTest.*:GuardedStepsTest.*'
in_process+=':FaktorRahmenTest.*'
logs="$build/dll-e2e-logs"
rm -rf "$logs"
mkdir -p "$logs"
shards=2
pids=()
for shard in $(seq 0 $((shards - 1))); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        timeout --kill-after=10 1200 "$tests" --gtest_filter="-$in_process" --gtest_color=no \
        >"$logs/shard$shard.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done

count() { cat "$logs"/shard*.log | grep -cE "^\[ *$1 *\] .* \([0-9]+ ms\)$"; }
passed=$(count OK)
skipped=$(count SKIPPED)
failed=$(count FAILED)
summary="DLL e2e under Wine: $passed passed, $skipped skipped, $failed failed"
summary+=" in $((SECONDS - started)) s (logs: $logs)"
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    grep -h -B30 -E "^\[  FAILED  \] .* \([0-9]+ ms\)$" "$logs"/shard*.log >&2
    echo "$summary" >&2
    exit 1
fi
echo "$summary"
