#!/usr/bin/env bash
# The demo: renders the built-in test signal through each effect's demo settings and writes the
# editors' snapshots, all into demo-out/. Each effect lists its demo in <effect>/demo.txt, one
# line per file:  render | FILE | WHAT IT SHOWS | zelhost render options
#             or  editor | FILE | WHAT IT SHOWS | zelhost editor options
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
zelhost=build/native/bin/zelhost
out=demo-out
mkdir -p "$out"

signal="$out/test-signal.wav"
"$zelhost" signal "$signal" --seconds 8 >/dev/null
echo "demo: $signal  the built-in test signal (drums, bass and a chord, 120 BPM, 8 s, stereo)"

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

for list in */demo.txt; do
  effect=$(dirname "$list")
  plugin="build/native/plugins/$effect.so"
  while IFS='|' read -r kind file description options; do
    kind=$(trim "$kind")
    case "$kind" in ''|'#'*) continue ;; esac
    file=$(trim "$file")
    description=$(trim "$description")
    read -r -a arguments <<<"$options"
    case "$kind" in
      render) "$zelhost" render "$plugin" "$signal" "$out/$file" "${arguments[@]}" >/dev/null 2>&1 ||
                { echo "demo: zelhost render failed for $out/$file" >&2; exit 1; } ;;
      editor) "$zelhost" editor "$plugin" --snapshot "$out/$file" "${arguments[@]}" >/dev/null 2>&1 ||
                { echo "demo: zelhost editor failed for $out/$file" >&2; exit 1; } ;;
      *) echo "demo: $list: unknown kind '$kind'" >&2; exit 1 ;;
    esac
    echo "demo: $out/$file  $description"
  done <"$list"
done
