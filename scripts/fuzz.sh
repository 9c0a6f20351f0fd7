#!/usr/bin/env bash
# Runs each libFuzzer target for a set time, three at a time at most, then
# the long load-and-unload run; not part of the test command.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET ...]
# Builds the targets with clang in build-fuzz/ (installing clang when it is
# missing), keeps each target's growing corpus in out/fuzz/corpus/TARGET/,
# its log in out/fuzz/TARGET.log and any crashing input in out/fuzz/.
# The load-and-unload run (LOAD_UNLOAD_ROUNDS rounds of every gauge, 2000 by
# default, in the native build/) prints to out/fuzz/load_unload.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <<<"$(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' fuzz/targets.cmake)"
fi

missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j 3 >/dev/null

mkdir -p out/fuzz
run_target() {
  local target=$1 corpus=out/fuzz/corpus/$1
  mkdir -p "$corpus"
  build-fuzz/fuzz_"$target" "$corpus" fuzz/seeds/"$target" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -artifact_prefix=out/fuzz/"$target"- -print_final_stats=1 >out/fuzz/"$target".log 2>&1
}

pids=()
status=0
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n || status=1; done
  echo "fuzzing $target for ${seconds}s: out/fuzz/$target.log"
  run_target "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

rounds=${LOAD_UNLOAD_ROUNDS:-2000}
echo "loading and unloading every gauge $rounds times: out/fuzz/load_unload.log"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 3 >/dev/null
build/tests/load_unload_run build/gauges "$rounds" >out/fuzz/load_unload.log 2>&1 || status=1
cat out/fuzz/load_unload.log

for target in "${targets[@]}"; do
  grep -E "^(stat::number_of_executed_units|#[0-9]+ +DONE)" out/fuzz/"$target".log | sed "s/^/$target: /" || true
done
exit $status
