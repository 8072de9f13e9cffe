#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source of the tree that the native build
# compiles, with that build's compile commands, and over the artwork generator, which the build
# compiles on its own. The Windows backend (platform/win32/) is compiled only by the cross build
# and is left out. Prints each finding and fails when there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${JOBS:-$(nproc)}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[ -n "$tidy" ] || { echo "lint: clang-tidy is not installed (scripts/packages.txt lists it)" >&2; exit 1; }
database=build/native/compile_commands.json
[ -f "$database" ] || { echo "lint: $database is missing; make native first" >&2; exit 1; }

# The tracked sources the native build compiles, and the generator's.
mapfile -t compiled < <(python3 - "$database" <<'PY'
import json, os, subprocess, sys
tracked = set(subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True, check=True).stdout.split())
entries = json.load(open(sys.argv[1]))
files = {os.path.relpath(e["file"]) for e in entries}
print("\n".join(sorted(files & tracked)))
PY
)
mapfile -t generator < <(git ls-files 'tools/art/*.cpp' '*/art/*_art.cpp')
fontDir=$(sed -n 's/^ZEL_FONT_DIR:[A-Z]*=//p' build/native/CMakeCache.txt)
generatorFlags=(-std=c++20 -I"$top" -DZEL_FONT_DIR=\"$fontDir\" $(pkg-config --cflags cairo freetype2))

echo "lint: ${#compiled[@]} sources of the native build and ${#generator[@]} of the artwork generator, $jobs at a time"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
# Each file's findings go to the report; clang-tidy's counts of warnings go nowhere.
printf '%s\n' "${compiled[@]}" |
  xargs -P "$jobs" -I{} sh -c 'echo "lint {}" >&2; "$0" -p build/native --quiet "{}" 2>/dev/null' "$tidy" \
    >>"$out" || status=1
printf '%s\n' "${generator[@]}" |
  xargs -P "$jobs" -I{} sh -c 'echo "lint {}" >&2; "$0" --quiet "{}" -- "$@" 2>/dev/null' "$tidy" "${generatorFlags[@]}" \
    >>"$out" || status=1
if [ -s "$out" ]; then
  cat "$out"
  status=1
fi
if [ $status -ne 0 ]; then
  echo "lint: findings above" >&2
  exit 1
fi
echo "lint: clean"
