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
