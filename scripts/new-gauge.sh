#!/usr/bin/env bash
# A new gauge in one command:
#   bash scripts/new-gauge.sh FOLDER/NAME      (e.g. engine/my_voltmeter)
# makes FOLDER/NAME/ from the template in scripts/gauge_template (a round
# dial of its own size with one needle on a two-point calibration table: its
# layout, art, records with a tooltip, and a test) and adds its line to
# gauges.cmake; the next build makes NAME.gau.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
refuse() {
  echo "new-gauge.sh: $1" >&2
  exit 2
}
[[ $# -eq 1 ]] || refuse "usage: bash scripts/new-gauge.sh FOLDER/NAME (FOLDER one of flight, engine, controls)"
folder="${1%%/*}"
name="${1#*/}"
case "$folder" in
  flight | engine | controls) ;;
  *) refuse "$1: the folder must be flight, engine or controls" ;;
esac
# The simulator finds a gauge by its module's name: lower-case words joined by underscores.
[[ "$name" =~ ^[a-z][a-z0-9]*(_[a-z0-9]+)*$ ]] ||
  refuse "$1: the name must be lower-case words joined by underscores, as in my_voltmeter"
for existing in "$root"/{flight,engine,controls,tests/fixtures}/"$name"; do
  [[ ! -e "$existing" ]] || refuse "$1: ${existing#"$root"/} already exists"
done
! grep -q "/$name)" "$root/gauges.cmake" || refuse "$1: gauges.cmake already has a gauge named $name"

# my_voltmeter: the test suite MyVoltmeter, the tooltip "My voltmeter".
camel="$(sed -E 's/(^|_)([a-z0-9])/\U\2/g' <<<"$name")"
title="$(sed -E 's/_/ /g; s/^(.)/\U\1/' <<<"$name")"

# Everything is made beside the folder first and moved into place whole.
target="$root/$folder/$name"
staging="$(mktemp -d "$root/$folder/.new_gauge.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
for file in layout.h gauge.cpp art.cpp test.cpp; do
  sed -e "s/new_gauge/$name/g" -e "s/NewGauge/$camel/g" -e "s/New gauge/$title/g" \
    "$root/scripts/gauge_template/$file" >"$staging/$file"
done
mv "$staging" "$target"
trap - EXIT
echo "add_gauge($folder/$name)" >>"$root/gauges.cmake"

cat <<TEXT
Made $folder/$name/ (layout.h, gauge.cpp, art.cpp, test.cpp) and added its line to gauges.cmake.
Next:
  cmake --build build -j8                      # makes build/gauges/$name.gau
  build/host/gauge-host check build/gauges/$name.gau
  build/host/gauge-host render build/gauges/$name.gau --set 626=50 --out $name.png
  add a line for it to panels/sample.cfg, where every gauge of the folder stands
  record its golden image once it looks right, in the test build:
    UPDATE_GOLDEN=1 build-test/tests/gauge_tests --gtest_filter='$camel.Golden*'
TEXT
