#!/usr/bin/env bash
# Builds every gauge module (for this machine and for Windows) and gauge-host,
# then shows each gauge at rest:
# its probe document, and a sheet of all of them in out/gauges.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAUGES_TESTS=OFF
cmake --build build -j "$(nproc)"
# The modules as the simulator loads them: 32-bit Windows libraries.
bash scripts/build-windows.sh build/art
# What users copy into the simulator: the modules and a text on where they go,
# what has been tried and the sample panel's windows.
/usr/bin/python3 tools/dist/windows_folder.py panels/sample.cfg build-windows/gauges dist/windows
echo "modules for the simulator's gauge folder, with a text on where they go: dist/windows"
for module in build/gauges/*.gau; do
  build/host/gauge-host probe "$module"
done
mkdir -p out
if build/host/gauge-host sheet build/gauges --out out/gauges.png; then
  echo "sheet of every gauge: out/gauges.png"
fi
# The sample panel on the demo flight: one moment of the approach, and the
# whole flight as an animation at the panel's rate.
build/host/gauge-host panel panels/sample.cfg --script panels/demo.flight --at 200 --out out/panel.png
echo "the sample panel on the approach: out/panel.png"
build/host/gauge-host fly panels/sample.cfg --script panels/demo.flight --seconds 270 --scale 0.6 --out out/demo_flight.webp
echo "the demo flight: out/demo_flight.webp"
# The panel live in a browser: printed, not started, as it runs until stopped.
echo "live panel: build/host/gauge-host serve panels/sample.cfg --script panels/demo.flight"
echo "            then open http://127.0.0.1:8018/ (Ctrl-C stops the server)"
