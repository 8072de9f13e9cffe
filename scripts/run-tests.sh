#!/usr/bin/env bash
# Runs every test: the layout of the sources and what they include, the native build, the LV2
# bundles in Ardour, the native build under AddressSanitizer and UndefinedBehaviorSanitizer, the
# native tests that need an X display (real X windows) on a virtual one, the thread tests under
# ThreadSanitizer, the fuzz targets for a few seconds each, the Windows build under Wine (with a
# virtual display for the window tests), the comparison of the two builds, and the editors in real
# windows under Wine with a real pointer. Each CTest stage is a test preset of CMakePresets.json,
# which holds its labels.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${JOBS:-$(nproc)}
failed=()

run() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then echo "== $name: passed"; else echo "== $name: FAILED"; failed+=("$name"); fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# A virtual X display for a stage. Without -noreset the server resets whenever its last client
# leaves, and a client that connects just then (the next test) is refused.
display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

run format scripts/check-format.sh
run includes scripts/check-includes.sh
run native ctest --preset native -j "$jobs"
# Ardour 7 without a display as a host of the LV2 bundles, alone (it runs an audio engine).
run ardour ctest --preset ardour
run asan+ubsan ctest --preset asan -j "$jobs"
# Real X windows on a virtual display, one test at a time (they share the screen and the pointer);
# under the sanitizers without the real-pointer cases, which the native run has.
run native-display "${display[@]}" ctest --preset native-display
run asan-display "${display[@]}" ctest --preset asan-display
# ThreadSanitizer needs the address layout it knows; setarch -R turns randomisation off.
run tsan setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs"
# The fuzz targets for a few seconds each from their committed seeds (make fuzz runs them long).
run fuzz scripts/fuzz.sh short
run wine-prefix scripts/wine-prefix
# One wine server for each Windows stage (scripts/with-wine-server), inside its virtual display.
run win32 "${display[@]}" scripts/with-wine-server ctest --preset win32 -j "$jobs"
run crossbuild scripts/with-wine-server ctest --preset crossbuild
# zelhost.exe editors under Wine with the X pointer moved by xdotool, one at a time.
run realpointer "${display[@]}" scripts/with-wine-server ctest --preset realpointer

if [ ${#failed[@]} -ne 0 ]; then
  echo "tests FAILED in: ${failed[*]}"
  exit 1
fi
echo "all tests passed"
