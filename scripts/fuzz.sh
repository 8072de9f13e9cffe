#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz build (build/fuzz/bin/fuzz_<plug-in>, tests/fuzz/) from the
# committed seed corpus (tests/fuzz/corpus/<plug-in>).
#   scripts/fuzz.sh short          each target for 8 seconds with a fixed seed: part of make test
#   scripts/fuzz.sh long [SECONDS] each target for SECONDS (3600 unless given); what they learn
#                                  stays in build/fuzz/corpus/<plug-in> for the next long run
# As many targets run at once as there are cores (JOBS).
# Every target runs all of the host's checks (tests/fuzz/host_boundary_fuzzer.cpp lists them;
# ZEL_FUZZ_CHECKS chooses others). An input that fails one (a crash, a sanitizer report or a
# finding of the host's checks) is kept in build/fuzz/findings/<plug-in>/; replay it with
# build/fuzz/bin/fuzz_<plug-in> FILE, and with ZEL_FUZZ_TRACE=1 to see its steps.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-short}
seconds=${2:-3600}
jobs=${JOBS:-$(nproc)}
plugins=(panswirl filtrix ringwarp pulsegate)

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
  local plugin=$1
  local corpus=$scratch/$plugin
  [ "$mode" = long ] && corpus=build/fuzz/corpus/$plugin
  local findings=build/fuzz/findings/$plugin
  mkdir -p "$corpus" "$findings"
  build/fuzz/bin/fuzz_"$plugin" -max_total_time="$time_limit" -seed="$seed" \
    -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "tests/fuzz/corpus/$plugin" >"$scratch/$plugin.log" 2>&1
  echo $? >"$scratch/$plugin.status"
}

failed=()
running=0
for plugin in "${plugins[@]}"; do
  if [ ! -x build/fuzz/bin/fuzz_"$plugin" ]; then
    echo "fuzz: build/fuzz/bin/fuzz_$plugin is missing; make fuzz-targets builds it" >&2
    exit 1
  fi
  echo "fuzz $plugin: ${time_limit} s"
  fuzz "$plugin" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

for plugin in "${plugins[@]}"; do
  log=$scratch/$plugin.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$(cat "$scratch/$plugin.status")" != 0 ]; then
    echo "fuzz $plugin: FAILED after ${runs:-?} runs"
    if grep -qE '^fuzz finding:|ERROR:|runtime error:' "$log"; then
      grep -E '^fuzz finding:|ERROR:|runtime error:|SUMMARY:|Test unit written to' "$log" | head -20
    else
      tail -20 "$log"
    fi
    failed+=("$plugin")
  else
    echo "fuzz $plugin: ${runs} runs, no finding"
  fi
done
[ ${#failed[@]} -eq 0 ]
