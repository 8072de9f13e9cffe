#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz build (build/fuzz/bin/fuzz_<target>, tests/fuzz/: one per
# plug-in, and lv2 for the LV2 bridge of the four bundles) from the committed seed corpus
# (tests/fuzz/corpus/<target>).
#   scripts/fuzz.sh short          each target for 8 seconds with a fixed seed: part of make test
#   scripts/fuzz.sh long [SECONDS] each target for SECONDS (3600 unless given); what they learn
#                                  stays in build/fuzz/corpus/<target> for the next long run
# As many targets run at once as there are cores (JOBS).
# Every target runs all of the host's checks (tests/fuzz/host_boundary_fuzzer.cpp and
# lv2_boundary_fuzzer.cpp list them; ZEL_FUZZ_CHECKS chooses others for the plug-ins' targets). An
# input that fails one (a crash, a sanitizer report or a finding of the host's checks) is kept in
# build/fuzz/findings/<target>/; replay it with build/fuzz/bin/fuzz_<target> FILE, and with
# ZEL_FUZZ_TRACE=1 to see its steps.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-short}
seconds=${2:-3600}
jobs=${JOBS:-$(nproc)}
targets=(panswirl filtrix ringwarp pulsegate lv2)

symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

case "$mode" in
  short) time_limit=8 seed=1 ;;
  long) time_limit=$seconds seed=0 ;;
  *) echo "usage: scripts/fuzz.sh short | long [SECONDS]" >&2; exit 2 ;;
esac

scratch=$(mktemp -d /tmp/zel-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# One target: the corpus it grows first (the committed seeds only read), the findings' folder.
fuzz() {
  local target=$1
  local corpus=$scratch/$target
  [ "$mode" = long ] && corpus=build/fuzz/corpus/$target
  local findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  build/fuzz/bin/fuzz_"$target" -max_total_time="$time_limit" -seed="$seed" \
    -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "tests/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1
  echo $? >"$scratch/$target.status"
}

failed=()
running=0
for target in "${targets[@]}"; do
  if [ ! -x build/fuzz/bin/fuzz_"$target" ]; then
    echo "fuzz: build/fuzz/bin/fuzz_$target is missing; make fuzz-targets builds it" >&2
    exit 1
  fi
  echo "fuzz $target: ${time_limit} s"
  fuzz "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

for target in "${targets[@]}"; do
  log=$scratch/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$(cat "$scratch/$target.status")" != 0 ]; then
    echo "fuzz $target: FAILED after ${runs:-?} runs"
    if grep -qE '^fuzz finding:|ERROR:|runtime error:' "$log"; then
      grep -E '^fuzz finding:|ERROR:|runtime error:|SUMMARY:|Test unit written to' "$log" | head -20
    else
      tail -20 "$log"
    fi
    failed+=("$target")
  else
    echo "fuzz $target: ${runs} runs, no finding"
  fi
done
[ ${#failed[@]} -eq 0 ]
