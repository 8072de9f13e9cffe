#!/usr/bin/env bash
# Checks that every C++ source git tracks is laid out as .clang-format says (clang-format 14, the
# version whose output the tree is kept in); with --fix, lays them out so. Names each file that is
# not, and fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "format: clang-format is not installed (scripts/packages.txt lists it)" >&2; exit 1; }
case "$("$format" --version)" in
  *" version 14."*) ;;
  *) echo "format: $format is not clang-format 14, whose layout the tree keeps" >&2; exit 1 ;;
esac
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 16 "$format" -i
  exit 0
fi
unformatted=$(printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 16 "$format" --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "format: not laid out as .clang-format says (make format fixes them):"
  printf '  %s\n' $unformatted
  exit 1
fi
echo "format: all ${#sources[@]} sources laid out as .clang-format says"
