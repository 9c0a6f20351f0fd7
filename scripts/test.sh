#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, cross-compiles the modules for Windows, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DGAUGES_SANITIZE=ON -DGAUGES_WERROR=ON \
  -DWINDOWS_GAUGE_DIR="$PWD/build-windows/gauges"
cmake --build build-test -j "$jobs"
# The same modules cross-compiled for Windows, checked by one of the tests.
bash scripts/build-windows.sh build-test/art
cd build-test
ctest --output-on-failure -j "$jobs"
