#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, cross-compiles the modules and gauge-host for Windows,
# and runs every test, the Windows build's under Wine among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DGAUGES_SANITIZE=ON -DGAUGES_WERROR=ON \
  -DWINDOWS_GAUGE_DIR="$PWD/build-windows/gauges" -DWINDOWS_BUILD_DIR="$PWD/build-windows"
cmake --build build-test -j "$jobs"
# The same modules, gauge-host and the test doubles cross-compiled for Windows:
# their files checked by one test, and run under Wine beside the native build
# by the others.
bash scripts/build-windows.sh build-test/art
cd build-test
ctest --output-on-failure -j "$jobs"
