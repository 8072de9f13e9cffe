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
# (bench/peer_compare.cpp, bench/render_compare.cpp).
echo "== peer_compare"
"$top/build/native/bench/peer_compare"
echo "== render_compare"
"$top/build/native/bench/render_compare"
# ---- end of peers
