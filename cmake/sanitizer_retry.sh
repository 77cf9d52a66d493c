#!/usr/bin/env bash
# Runs one test program under the sanitizers. LeakSanitizer's own stop-the-world tracer now and
# then crashes at process exit ("Tracer caught signal 11") before it has checked anything: that
# is a fault of the sanitizer, not of the test, and no leak report follows. Only then is the
# test run once more; every other failure, leaks included, stands as it is.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT

run() {
    "$@" >"$output" 2>&1
    local rc=$?
    cat "$output"
    return $rc
}

run "$@"
rc=$?
if [ $rc -ne 0 ] && grep -q 'Tracer caught signal' "$output" &&
    grep -q 'LeakSanitizer has encountered a fatal error' "$output" &&
    ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$output" &&
    ! grep -qE '^\[  FAILED  \]' "$output"; then
    echo "note: LeakSanitizer's tracer crashed at exit; running the test once more"
    run "$@"
    rc=$?
fi
exit $rc
