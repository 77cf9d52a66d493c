#!/bin/bash
# Usage: tests/wine/run_dll_e2e.sh <win-build-dir>
# The exports' end-to-end cases (tests/e2e) a second time, against korvana.dll: the native
# e2e_tests program sends every call to korvana-host.exe under Wine, whose korvana.dll reaches
# the job databases through a test fbclient.dll (tools/fbclient-wine, built here with winegcc)
# and the Firebird server on loopback, and whose windows the stand-in's scripted user answers.
# Called by run_tests.sh with the Wine prefix and the display set up; prints one summary line
# and exits non-zero when a case fails.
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

# What a Windows desktop brings and the tests rely on, set up in the prefix for this stage: a
# certificate authority in the machine's root store (the simulator's https pages are signed by
# it; the tests take it through KVA_TEST_CA_DIR) and a PDF program, a recorder that writes the
# receipts it is given into the file the test names in KVA_PDF_VIEWER_LOG.
setup="$build/dll-e2e"
mkdir -p "$setup/ca"
export KVA_TEST_CA_DIR="$setup/ca"
# Made once per prefix, so that the root store holds one such authority.
if [ ! -f "$KVA_TEST_CA_DIR/trusted-ca.pem" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj '/CN=Korvana Test trusted' \
        -keyout "$KVA_TEST_CA_DIR/trusted-ca-key.pem" -out "$KVA_TEST_CA_DIR/trusted-ca.pem" \
        >/dev/null 2>&1
fi
openssl x509 -in "$KVA_TEST_CA_DIR/trusted-ca.pem" -outform DER -out "$setup/ca.der"
thumbprint="$(openssl x509 -in "$KVA_TEST_CA_DIR/trusted-ca.pem" -noout -fingerprint -sha1 |
    sed 's/.*=//; s/://g')"
# A system store keeps a certificate as its property 32 (the encoded certificate): property id,
# a reserved 1 and the length, each four bytes little-endian, then the bytes.
le32() { printf '%08x' "$1" | sed -E 's/(..)(..)(..)(..)/\4\3\2\1/'; }
blob="$( (le32 32; le32 1; le32 "$(stat -c %s "$setup/ca.der")"; od -An -tx1 -v "$setup/ca.der") |
    tr -d ' \n' | sed 's/../&,/g; s/,$//')"
viewer="$setup/pdf-viewer.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "$KVA_PDF_VIEWER_LOG"\n' >"$viewer"
chmod +x "$viewer"
viewer_windows="$(winepath -w "$viewer" 2>/dev/null | sed 's/\\/\\\\/g')"
{
    printf 'REGEDIT4\n\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\%s]\n' \
        "$thumbprint"
    printf '"Blob"=hex:%s\n\n' "$blob"
    printf '[HKEY_CLASSES_ROOT\\.pdf]\n@="KorvanaTestPdf"\n\n'
    printf '[HKEY_CLASSES_ROOT\\KorvanaTestPdf\\shell\\open\\command]\n'
    printf '@="\\"%s\\" \\"%%1\\""\n' "$viewer_windows"
} >"$setup/setup.reg"
wine regedit /S "$(winepath -w "$setup/setup.reg" 2>/dev/null)" >/dev/null 2>&1

# The cases that call the exports through the stand-in, one after the other (they share the
# prefix's registry); the in-process tests of the boundary have run natively already.
in_process='HostStringsTest.*:HostOutValuesTest.*:OfflineMeldungTest.*:GuardedStepsTest.*'
in_process+=':FaktorRahmenTest.*'
log="$build/dll-e2e.log"
# KVA_DLL_E2E_FILTER runs only the cases it names (a gtest filter), for a developer's run.
timeout --kill-after=10 1200 "$tests" --gtest_filter="${KVA_DLL_E2E_FILTER:--$in_process}" \
    --gtest_color=no >"$log" 2>&1
status=$?

count() { grep -cE "^\[ *$1 *\] .* \([0-9]+ ms\)$" "$log"; }
passed=$(count OK)
skipped=$(count SKIPPED)
failed=$(count FAILED)
summary="DLL e2e under Wine: $passed passed, $skipped skipped, $failed failed"
summary+=" in $((SECONDS - started)) s (log: $log)"
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    grep -B30 -E "^\[  FAILED  \] .* \([0-9]+ ms\)$" "$log" >&2
    echo "$summary" >&2
    exit 1
fi
echo "$summary"
