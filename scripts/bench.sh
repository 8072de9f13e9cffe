#!/usr/bin/env bash
# Runs every benchmark of the native build and prints its figures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
benches=("$top"/build/native/bench/*_bench)
if [ ${#benches[@]} -eq 0 ]; then echo "bench: no benchmarks built" >&2; exit 1; fi
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2 "$@"
done

# ---- Peers: each effect against the LADSPA and LV2 plug-ins doing the same job, in one process
# on the same buffers, then zelhost render against sox as whole processes with peak memory
# (bench/peer_compare.cpp, bench/render_compare.cpp). BENCH_BASELINE=DIR, the native build folder
# of another checkout (an earlier commit's), adds its plug-ins and zelhost to the same rounds.
peer_options=()
render_options=()
if [ -n "${BENCH_BASELINE:-}" ]; then
  peer_options=(--baseline "$BENCH_BASELINE/plugins")
  render_options=(--baseline-zelhost "$BENCH_BASELINE/bin/zelhost" --baseline-plugins "$BENCH_BASELINE/plugins")
fi
echo "== peer_compare"
"$top/build/native/bench/peer_compare" "${peer_options[@]}"
echo "== render_compare"
"$top/build/native/bench/render_compare" "${render_options[@]}"
# ---- end of peers

# ---- LV2: lilv's lv2bench over the four bundles beside LV2 peers from Debian ----
"$top"/scripts/lv2-bench.sh
# ---- end of LV2 ----
