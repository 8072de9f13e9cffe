#!/usr/bin/env bash
# Photographs the control panel jalv.gtk3 shows for an LV2 plug-in without a UI of its own (the
# host's generic panel), on a virtual X display, with a JACK server of its own (dummy backend):
#   scripts/lv2-panel.sh BUNDLE-FOLDER URI OUT.png
# Beside OUT.png it puts OUT.ttl, the plug-in's description the panel was made from.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: scripts/lv2-panel.sh BUNDLE-FOLDER URI OUT.png" >&2; exit 2; }
folder=$(cd "$1" && pwd) uri=$2 out=$3
# A virtual display when there is none (-noreset: the server stays as it is between its clients),
# and a /dev/shm of its own, where the JACK server keeps its registry.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"; fi
if [ -z "${ZEL_OWN_SHM:-}" ]; then exec "$(dirname "$0")/with-own-shm" "$0" "$@"; fi

work=$(mktemp -d)
server="zel-panel-$$"
pids=()
# jalv first, then the server, each waited for: a server that ends with a client still on it
# leaves its name in JACK's registry, which holds only a few.
finish() {
  local index
  for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
    kill "${pids[index]}" 2>/dev/null || true
    wait "${pids[index]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
jackd -n "$server" -d dummy -r 44100 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || { echo "lv2-panel: the JACK server did not start:" >&2; cat "$work/jackd.log" >&2; exit 1; }

LV2_PATH="$folder" HOME="$work" jalv.gtk3 -n zel-panel "$uri" >"$work/jalv.log" 2>&1 </dev/null &
jalv=$!
pids+=("$jalv")
if ! timeout 20 xdotool search --sync --onlyvisible --pid "$jalv" >/dev/null 2>&1; then
  echo "lv2-panel: jalv.gtk3 showed no window for $uri:" >&2
  cat "$work/jalv.log" >&2
  exit 1
fi
# jalv's largest window is its panel.
panel() {
  for id in $(xdotool search --onlyvisible --pid "$jalv"); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$((WIDTH * HEIGHT)) $id"
  done | sort -n | tail -1 | cut -d' ' -f2
}
# Photographed until it is drawn: more than one colour, and the same picture twice in a row.
drawn=false giveUp=$((SECONDS + 20))
while [ "$SECONDS" -lt "$giveUp" ]; do
  [ -f "$work/shot.png" ] && mv "$work/shot.png" "$work/before.png"
  import -window "$(panel)" "$work/shot.png"
  if [ "$(identify -format %k "$work/shot.png")" -gt 1 ] && [ -f "$work/before.png" ] &&
    compare -metric AE "$work/shot.png" "$work/before.png" null: 2>/dev/null; then
    drawn=true
    break
  fi
  sleep 0.2
done
$drawn || { echo "lv2-panel: jalv.gtk3's panel of $uri did not settle in 20 seconds" >&2; exit 1; }
cp "$work/shot.png" "$out.part.png"
mv "$out.part.png" "$out"

bundle=$(grep -l "<$uri>" "$folder"/*.lv2/manifest.ttl | head -1)
cp "$(dirname "$bundle")/$(basename "$(dirname "$bundle")" .lv2).ttl" "${out%.png}.ttl"
