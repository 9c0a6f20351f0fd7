#!/usr/bin/env bash
# The kit used from outside the project: installed from a build into a
# temporary folder, the example project (examples/) copied beside it and
# built against that kit alone, its module probed, checked and drawn by the
# installed gauge-host. SCRATCH_DIR keeps the logs and the temporary
# folder's name; the next run removes the folder.
#   tests/kit_test.sh native  BUILD_DIR SOURCE_DIR SCRATCH_DIR
# Then, with the same SCRATCH_DIR, the Windows cross-build installed into the
# same kit, the example cross-built with the kit's toolchain file, its module
# checked as every Windows module is and probed under Wine (WINEPREFIX and the
# rest from the environment) by the project's gauge-host.exe, which must give
# the native probe's document:
#   tests/kit_test.sh windows WINDOWS_BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
mode="$1" build_dir="$(realpath "$2")" source_dir="$(realpath "$3")" scratch="$(realpath -m "$4")"
fail() {
  echo "FAILED: $1" >&2
  exit 1
}
if [[ "$mode" == native ]]; then
  if [[ -f "$scratch/outside" ]]; then
    previous="$(cat "$scratch/outside")"
    [[ "$(basename "$previous")" != gauge-kit.?????? ]] || rm -rf "$previous"
  fi
  rm -rf "$scratch"
  mkdir -p "$scratch"
  mktemp -d -t gauge-kit.XXXXXX >"$scratch/outside"
fi
[[ -f "$scratch/outside" ]] || fail "no native run in $scratch: run the native mode first"
outside="$(cat "$scratch/outside")"
kit="$outside/kit"
example="$outside/example"
# Only the kit: no prefix from the caller's environment, no package registry.
unset CMAKE_PREFIX_PATH
alone=(-DCMAKE_PREFIX_PATH="$kit" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
# The project's own warnings, as errors, on the example's code.
warnings="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror"

# configure_refused NAME EXPECTED CMAKE_ARGUMENTS...: configuring fails, saying
# EXPECTED (CMake breaks a message's lines where it likes).
configure_refused() {
  local name="$1" expected="$2"
  shift 2
  if cmake "$@" >"$scratch/$name.log" 2>&1; then fail "$name: configured"; fi
  tr -s ' \n' '  ' <"$scratch/$name.log" | grep -qF "$expected" || fail "$name: does not say \"$expected\": $(cat "$scratch/$name.log")"
}

case "$mode" in
  native)
    cmake --install "$build_dir" --prefix "$kit" >"$scratch/install.log"
    for file in bin/gauge-host bin/gauge-host-drawing.so include/gaugekit/gauge_frame.h include/gaugekit/toolkit.h \
      lib/cmake/GaugeKit/GaugeKitConfig.cmake lib/cmake/GaugeKit/mingw-i686.cmake; do
      [[ -e "$kit/$file" ]] || fail "the kit has no $file"
    done
    # Nothing the package reads leads back to where it was built from.
    if grep -rlF -e "$source_dir" -e "$build_dir" "$kit/lib/cmake" "$kit/include"; then
      fail "the kit's files above name the source or build tree"
    fi

    cp -r "$source_dir/examples" "$example"
    # Each a mistake in a project's add_gauge, refused with what is wrong.
    for project in misnamed:Outside-Air no_art:no_art; do
      mkdir -p "$outside/${project%%:*}/${project#*:}"
      cp "$example/outside_air_temp/gauge.cpp" "$outside/${project%%:*}/${project#*:}/"
      printf 'cmake_minimum_required(VERSION 3.25)\nproject(p CXX)\nfind_package(GaugeKit REQUIRED)\nadd_gauge(%s)\n' \
        "${project#*:}" >"$outside/${project%%:*}/CMakeLists.txt"
    done
    configure_refused misnamed "add_gauge(Outside-Air): the folder's name is the module's, and must be lower-case" \
      -S "$outside/misnamed" -B "$outside/misnamed/build" "${alone[@]}"
    configure_refused no_art "add_gauge(no_art): $outside/no_art/no_art/art.cpp is missing" \
      -S "$outside/no_art" -B "$outside/no_art/build" "${alone[@]}"

    cmake -S "$example" -B "$example/build" "${alone[@]}" -DCMAKE_CXX_FLAGS="$warnings" >"$scratch/configure.log"
    grep -qx "GaugeKit_DIR:PATH=$kit/lib/cmake/GaugeKit" "$example/build/CMakeCache.txt" ||
      fail "the example did not find the kit it was given: $(grep GaugeKit_DIR "$example/build/CMakeCache.txt")"
    cmake --build "$example/build" -j 4 >"$scratch/build.log" || fail "the example does not build: $(cat "$scratch/build.log")"
    module="$example/build/gauges/outside_air_temp.gau"
    [[ -f "$module" ]] || fail "no $module"
    # The example's own tests: checked clean, the needle up at 0 °C, by the kit's gauge-host.
    ctest --test-dir "$example/build" --output-on-failure >"$scratch/ctest.log" ||
      fail "the example's tests: $(cat "$scratch/ctest.log")"
    grep -q "Test command: $kit/bin/gauge-host" <(ctest --test-dir "$example/build" -V -N) ||
      fail "the example's tests do not run the kit's gauge-host"
    "$kit/bin/gauge-host" probe "$module" --set 341=-50 >"$scratch/probe.json"
    python3 - "$scratch/probe.json" <<'PY' || fail "the probe document is not the example's, coldest"
import json, sys
document = json.load(open(sys.argv[1]))
assert document["gauge"] == "outside_air_temp" and document["tooltip"] == "Outside air temperature", document
needle = document["elements"][1]
assert needle["kind"] == "needle" and needle["value"] == -50 and needle["angle"] == 180, needle
PY
    "$kit/bin/gauge-host" render "$module" --set 341=-12 --out "$scratch/outside_air_temp.png" ||
      fail "the kit's gauge-host does not draw it"
    echo "the example built against the kit alone ($outside), probed, checked clean and drawn ($scratch/outside_air_temp.png)"
    ;;

  windows)
    [[ -f "$example/build/gauges/outside_air_temp.gau" ]] || fail "no native example in $outside"
    toolchain="$kit/lib/cmake/GaugeKit/mingw-i686.cmake"
    windows_example="$example/build-windows"
    rm -rf "$windows_example" "$kit/lib/gaugekit/windows" "$kit"/lib/cmake/GaugeKit/GaugeKitWindowsTargets*.cmake
    configure_refused no_windows_frame "has no frame for Windows" \
      -S "$example" -B "$windows_example" "${alone[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    rm -rf "$windows_example"
    cmake --install "$build_dir" --prefix "$kit" >"$scratch/install-windows.log"
    configure_refused no_art_dir "add_gauge(outside_air_temp): no outside_air_temp/resources.rc in GAUGE_ART_DIR" \
      -S "$example" -B "$windows_example" "${alone[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    rm -rf "$windows_example"
    cmake -S "$example" -B "$windows_example" "${alone[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DGAUGE_ART_DIR="$example/build/art" -DCMAKE_CXX_FLAGS="$warnings" >"$scratch/configure-windows.log"
    cmake --build "$windows_example" -j 4 >"$scratch/build-windows.log" ||
      fail "the example does not cross-build: $(cat "$scratch/build-windows.log")"
    # A 32-bit DLL exporting the linkage, importing only system DLLs, carrying
    # the bitmaps the native build drew and the example's product and version.
    /usr/bin/python3 "$source_dir/tests/windows_modules.py" --version 0.1.0 --product "Outside air temperature" "$windows_example/gauges" \
      "$example/build/art" outside_air_temp
    native="$("$kit/bin/gauge-host" probe "$example/build/gauges/outside_air_temp.gau" --set 341=-12)"
    under_wine="$(wine "$build_dir/host/gauge-host.exe" probe "Z:${windows_example//\//\\}\\gauges\\outside_air_temp.gau" \
      --set 341=-12 | tr -d '\r')"
    [[ "$under_wine" == "$native" ]] || fail "under Wine the probe differs: $(diff <(echo "$native") <(echo "$under_wine"))"
    echo "the example cross-built against the kit, checked and probed under Wine as natively"
    ;;
  *) fail "usage: kit_test.sh native|windows BUILD_DIR SOURCE_DIR SCRATCH_DIR" ;;
esac
