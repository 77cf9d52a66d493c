#!/usr/bin/env bash
# Installs what is needed, builds both targets and runs every test: native (AddressSanitizer and
# UBSan, embedded Firebird and a Firebird server on loopback, the shop simulator on loopback),
# the Windows build under Wine, and bounded fuzzing. Each step prints one summary line, and the
# failing tests with their output; the whole output of each step is in a log under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc)
# shellcheck source=scripts/test_output.sh
source scripts/test_output.sh

bash scripts/install_deps.sh
bash scripts/check_format.sh
python3 scripts/check_layers.py

echo "== native build (ASan/UBSan)"
run_logged "configure" build/logs/asan-configure.log \
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVA_SANITIZE=ON
run_logged "build" build/logs/asan-build.log cmake --build build/asan -j "$JOBS"

if [ -x scripts/firebird/start_server.sh ]; then
  # The loopback server for the "localhost:" cases; stopped when this script ends.
  eval "$(scripts/firebird/start_server.sh)"
  trap 'scripts/firebird/stop_server.sh || true' EXIT
fi

echo "== native tests"
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_logged "ctest" build/logs/asan-ctest.log \
  ctest --test-dir build/asan -j "$JOBS" --output-on-failure --timeout 300
echo "== native tests again, in random order (shows any dependence between tests)"
run_logged "ctest --schedule-random" build/logs/asan-ctest-random.log \
  ctest --test-dir build/asan -j "$JOBS" --output-on-failure --timeout 300 --schedule-random

echo "== Windows build (mingw-w64 i686)"
run_logged "configure" build/logs/win32-configure.log \
  cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
run_logged "build" build/logs/win32-build.log cmake --build build/win32 -j "$JOBS"

if [ -x tests/wine/run_tests.sh ]; then
  echo "== Windows tests under Wine"
  tests/wine/run_tests.sh build/win32
fi

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh
fi
echo "all tests passed"
