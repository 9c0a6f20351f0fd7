#!/usr/bin/env bash
# Cross-compiles every gauge module for 32-bit Windows into build-windows/gauges,
# with the bitmaps a native build drew (its art folder, the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
art_dir=${1:?usage: build-windows.sh NATIVE_BUILD_DIR/art}
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DGAUGES_WERROR=ON -DGAUGE_ART_DIR="$(realpath "$art_dir")"
cmake --build build-windows -j "$(nproc)"
