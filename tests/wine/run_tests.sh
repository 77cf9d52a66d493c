#!/bin/bash
# Usage: tests/wine/run_tests.sh <win-build-dir>
# Runs the Windows test programs of a mingw build under Wine (German locale, own Xvfb), checks
# the export table of korvana.dll, and exits non-zero when anything fails. The Wine prefix and
# the German locale data are created once inside the build folder. Each program's whole output
# goes to <win-build-dir>/logs/; the terminal gets one line per program and the failing tests
# with their output. A new block runs a test program with run_program, any other command with
# run_logged LABEL LOG COMMAND... || failures+=(LABEL) (scripts/test_output.sh).
set -u
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <win-build-dir>" >&2
    exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
per_program_seconds="${KVA_WINE_TIMEOUT:-120}"
logs="$build/logs"
failures=()
# shellcheck source=scripts/test_output.sh
source "$root/scripts/test_output.sh"
rm -rf "$logs"
mkdir -p "$logs"

fail() {
    echo "FAILED: $*" >&2
    failures+=("$*")
}

export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all

# German regional settings as the hosts have them; compiled into the build folder, no root needed.
locales="$build/locale"
if [ ! -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
    mkdir -p "$locales"
    localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1
fi
if [ -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
    export LOCPATH="$locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
else
    echo "note: German locale not available, running with the default locale" >&2
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# The Windows fonts (MS Sans Serif, Tahoma, Marlett ...) of fonts-wine, which this Wine does not
# find in its data folder by itself: without them every window is drawn in a wider fallback.
wine_fonts=/usr/share/wine/fonts
if [ -d "$wine_fonts" ]; then
    prefix_fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$prefix_fonts"
    for font in "$wine_fonts"/*; do
        [ -e "$prefix_fonts/$(basename "$font")" ] || ln -s "$font" "$prefix_fonts/"
    done
else
    echo "note: $wine_fonts is missing (package fonts-wine): windows use fallback fonts" >&2
fi
# Xvfb has no window manager: windows Wine leaves to one wait two seconds for it at every hiding.
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
fi

# One X server for all programs (message boxes and windows need a display).
xvfb_display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$xvfb_display_file" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$xvfb_display_file")"
rm -f "$xvfb_display_file"
wineserver -p 60
cleanup() {
    wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# The test programs find korvana.dll and the test borlndmm.dll through the search path.
WINEPATH="$(winepath -w "$bin" 2>/dev/null)"
export WINEPATH
# Screenshots of the windows go to the build folder.
screenshots="$build/screenshots"
rm -rf "$screenshots"
mkdir -p "$screenshots"
KVA_SCREENSHOT_DIR="$(winepath -w "$screenshots" 2>/dev/null)"
export KVA_SCREENSHOT_DIR

# --- The export table of korvana.dll: exactly the eight plain names, with the stdcall byte
# count of each argument list behind the decorated symbol of the object code.
declare -A byte_counts=(
    [StarteKorvana]=100 [StarteKorvana_CalcVergleichsmiete]=96
    [StarteKorvana_getVorschaubild]=40 [StarteKorvana_ablaufGeocoding]=28
    [StarteKorvana_ablaufKaufeKartenprodukte]=32 [StarteKorvana_ablaufDownloadRechnungen]=32
    [StarteKorvana_checkForDownloads]=36 [StarteKorvana_Downloadwiederholen]=36
)
failures_before_exports=${#failures[@]}
expected_names="$(printf '%s\n' "${!byte_counts[@]}" | sort)"
exported_names="$(i686-w64-mingw32-objdump -p "$bin/korvana.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)"
if [ "$exported_names" != "$expected_names" ]; then
    fail "korvana.dll exports: got [$(echo $exported_names)], want [$(echo $expected_names)]"
fi
library_archive="$(find "$build/src/library" -name 'libkva_library.a' | head -n1)"
defined_symbols="$(i686-w64-mingw32-nm --defined-only "$library_archive" 2>/dev/null)"
for name in "${!byte_counts[@]}"; do
    if ! grep -q " T _${name}@${byte_counts[$name]}\$" <<<"$defined_symbols"; then
        fail "$name is not defined as _${name}@${byte_counts[$name]} in the library's object code"
    fi
done

if [ ${#failures[@]} -eq "$failures_before_exports" ]; then
    echo "ok      export table of korvana.dll: ${#byte_counts[@]} names with their byte counts"
fi

# --- Test programs: run_program PROGRAM [WRAPPER...], its log named after it and
# KVA_SCREENSHOT_SUFFIX.
run_program() {
    local program="$1"
    shift
    local name
    name="$(basename "$program")"
    if [ ! -f "$program" ]; then
        fail "$name was not built"
        return
    fi
    if ! run_logged "$name${KVA_EXPECT_DPI:+ at $KVA_EXPECT_DPI dpi}" \
        "$logs/${name%.exe}${KVA_SCREENSHOT_SUFFIX:-}.log" \
        timeout --kill-after=10 "$per_program_seconds" "$@" wine "$program" --gtest_color=no; then
        failures+=("$name${KVA_EXPECT_DPI:+ at $KVA_EXPECT_DPI dpi}")
    fi
}

for group in platform common logging ui shop_codec dialogs; do
    run_program "$build/tests/$group/${group}_tests.exe"
done
for program in "$build"/tests/wine/*.exe; do
    run_program "$program"
done

# --- The windows again at 120 and 144 dots per inch: layout and fonts scale with the system.
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k 2>/dev/null
    wineserver -w
    wineserver -p 60
    # The first program after a restart brings up Wine's desktop; a test program should not race it.
    wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels >/dev/null 2>&1
}
for dpi in 120 144; do
    set_dpi "$dpi"
    for program in wine_dialog_tests wine_port_tests; do
        KVA_EXPECT_DPI="$dpi" KVA_SCREENSHOT_SUFFIX="_${dpi}dpi" \
            run_program "$build/tests/wine/$program.exe"
    done
done
set_dpi 96

# --- The Windows host stand-in calls the real DLL as a host does: a call at host window 0, and a
# factor call whose flow error reaches it as a caught exception (exit code 3) with nothing leaked.
standin_dir="$(mktemp -d)"
run_standin() {
    local expected_rc="$1" expected_text="$2"
    shift 2
    local output rc
    output="$(cd "$standin_dir" && timeout 60 wine "$bin/korvana-host.exe" "$@" 2>&1)"
    rc=$?
    if [ "$rc" -ne "$expected_rc" ] || ! grep -qF -- "$expected_text" <<<"$output" ||
        ! grep -qF '"boundaryFaults": []' <<<"$output"; then
        echo "$output" | sed 's/^/        /' >&2
        fail "korvana-host.exe $* (exit code $rc)"
    else
        echo "ok      korvana-host.exe $* (exit code $rc)"
    fi
}
run_standin 0 '"result": false' StarteKorvana --AppHandle 0 --SV_Art 12
# No shop is configured: the flow's terms check cannot reach the built-in shop's web host.
run_standin 3 '"error": "Der Server shop.korvana.example:443' StarteKorvana --AppHandle 1 --SV_Art 12
rm -rf "$standin_dir"

# --- The exports' end-to-end cases against korvana.dll, with a test Firebird client.
if ! "$here/run_dll_e2e.sh" "$build"; then
    fail "the exports' end-to-end cases against korvana.dll (tests/wine/run_dll_e2e.sh)"
fi

# The Http contract needs the Linux test servers; they come from a native build.
server="${KVA_HTTP_TEST_SERVER:-}"
if [ -z "$server" ]; then
    native="$build/native-server"
    # Built every time (nothing to do when it is current), so the server follows its sources.
    if [ ! -f "$native/build.ninja" ]; then
        cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVA_TESTS=OFF \
            >/dev/null
    fi
    cmake --build "$native" --target http-test-server >/dev/null
    server="$(find "$native" -type f -name http-test-server -perm -u+x 2>/dev/null | head -n1)"
fi
if [ -z "$server" ]; then
    fail "no http-test-server for the Http contract tests"
else
    export KVA_HTTP_TEST_SERVER="$server"
    run_program "$build/tests/ports_net/ports_net_tests.exe" \
        "$root/tests/ports_net/run_with_server.sh"
fi

if [ ${#failures[@]} -gt 0 ]; then
    echo "${#failures[@]} failure(s):" >&2
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "All Windows tests passed."
