#!/usr/bin/env bash
# Builds every gauge module and gauge-host, then shows each gauge at rest:
# its probe document, and a sheet of all of them in out/gauges.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAUGES_TESTS=OFF
cmake --build build -j "$(nproc)"
for module in build/gauges/*.gau; do
  build/host/gauge-host probe "$module"
done
mkdir -p out
if build/host/gauge-host sheet build/gauges --out out/gauges.png; then
  echo "sheet of every gauge: out/gauges.png"
fi
