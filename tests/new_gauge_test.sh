#!/usr/bin/env bash
# scripts/new-gauge.sh in a copy of the project: the gauge it makes builds,
# probes, checks clean and draws with the gauge-host under test; names it
# must not take are refused, leaving the copy as it was.
#   tests/new_gauge_test.sh SOURCE_DIR GAUGE_HOST SCRATCH_DIR
set -euo pipefail
source_dir="$1" gauge_host="$2" scratch="$3"
fail() {
  echo "FAILED: $1" >&2
  exit 1
}
rm -rf "$scratch"
mkdir -p "$scratch/project"
project="$scratch/project"
# The project's own files as they stand, without its build folders.
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && xargs -0 tar -cf - --ignore-failed-read) | tar -xf - -C "$project"

bash "$project/scripts/new-gauge.sh" engine/test_voltmeter >"$scratch/made.txt"
for file in layout.h gauge.cpp art.cpp test.cpp; do
  [[ -f "$project/engine/test_voltmeter/$file" ]] || fail "engine/test_voltmeter/$file was not made"
done
grep -qx "add_gauge(engine/test_voltmeter)" "$project/gauges.cmake" || fail "gauges.cmake has no line for it"
grep -q "TEST(TestVoltmeter, " "$project/engine/test_voltmeter/test.cpp" || fail "its test is not named TestVoltmeter"
grep -rq "new_gauge\|NewGauge\|New gauge" "$project/engine/test_voltmeter" && fail "the template's name is left in it"

# Refused, each with one line and nothing changed.
before="$(cat "$project/gauges.cmake")"
for bad in engine/test_voltmeter engine/Test-Voltmeter galley/test_kettle engine/ test_voltmeter flight/brisa_clock; do
  if bash "$project/scripts/new-gauge.sh" "$bad" >/dev/null 2>"$scratch/refused.txt"; then fail "$bad was taken"; fi
  [[ "$(wc -l <"$scratch/refused.txt")" -eq 1 ]] || fail "$bad: not one line: $(cat "$scratch/refused.txt")"
done
[[ "$(cat "$project/gauges.cmake")" == "$before" ]] || fail "a refused name changed gauges.cmake"
[[ -z "$(find "$project/engine" -name '.new_gauge.*')" ]] || fail "a staging folder was left behind"

cmake -S "$project" -B "$project/build" -DCMAKE_BUILD_TYPE=Release -DGAUGES_TESTS=OFF >"$scratch/configure.log"
cmake --build "$project/build" --target test_voltmeter -j 4 >"$scratch/build.log"
module="$project/build/gauges/test_voltmeter.gau"
"$gauge_host" probe "$module" --set 626=50 >"$scratch/probe.json" || fail "it does not probe"
python3 - "$scratch/probe.json" <<'PY' || fail "the probe document is not the new gauge's at rest"
import json, sys
document = json.load(open(sys.argv[1]))
assert document["gauge"] == "test_voltmeter" and document["tooltip"] == "Test voltmeter", document
needle = document["elements"][1]
assert needle["kind"] == "needle" and needle["value"] == 50 and abs(needle["angle"] - 270) < 1e-9, needle
PY
"$gauge_host" check "$module" >"$scratch/check.txt" || fail "it does not check: $(cat "$scratch/check.txt")"
[[ ! -s "$scratch/check.txt" ]] || fail "it checks with warnings: $(cat "$scratch/check.txt")"
"$gauge_host" render "$module" --set 626=50 --out "$scratch/test_voltmeter.png" || fail "it does not draw"
echo "engine/test_voltmeter made, built, probed, checked clean and drawn ($scratch/test_voltmeter.png)"
