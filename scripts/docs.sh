#!/usr/bin/env bash
# Makes the guide's pictures (docs/pictures.txt lists them) from the built plug-ins:
#   scripts/docs.sh [--into DIR] [--build DIR] [--skip KIND]
# DIR defaults to docs/pictures (what `make docs` rewrites and git keeps), the build to
# build/native; --skip leaves out the pictures of a kind. The pictures are made side by side, one
# zelhost per processor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
into="$top/docs/pictures"
build="$top/build/native"
skip=""
while [ $# -gt 0 ]; do
  case "$1" in
    --into) into=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --skip) skip=$2; shift 2 ;;
    *) echo "usage: scripts/docs.sh [--into DIR] [--build DIR] [--skip KIND]" >&2; exit 2 ;;
  esac
done
zelhost="$build/bin/zelhost"
[ -x "$zelhost" ] || { echo "docs: $zelhost is missing: build it first (make native)" >&2; exit 1; }
mkdir -p "$into"

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

# A line's options as the words of `arguments`; a word in double quotes may hold blanks
# ("Cutoff=1000 Hz").
split_options() {
  local rest=$1 word
  arguments=()
  while :; do
    rest=${rest#"${rest%%[![:space:]]*}"}
    [ -n "$rest" ] || break
    if [ "${rest:0:1}" = '"' ]; then
      rest=${rest:1}
      word=${rest%%\"*}
      rest=${rest#"$word"}
      rest=${rest#\"}
    else
      word=${rest%%[[:space:]]*}
      rest=${rest#"$word"}
    fi
    arguments+=("$word")
  done
}

# One picture; its log is shown only when it fails.
picture() {
  local kind=$1 file=$2 effect=$3 plugin="$build/plugins/$3.so" log
  shift 3
  log=$(mktemp)
  case "$kind" in
    editor) "$zelhost" editor "$plugin" --snapshot "$into/$file" "$@" >"$log" 2>&1 ;;
    analyze) "$zelhost" analyze "$plugin" --plot "$into/$file" "$@" >"$log" 2>&1 ;;
    lv2panel) "$top/scripts/lv2-panel.sh" "$build/lv2" "urn:zel:$effect" "$into/$file" >"$log" 2>&1 ;;
    *) echo "unknown kind '$kind'" >"$log"; false ;;
  esac || { echo "docs: $file failed:" >&2; cat "$log" >&2; rm -f "$log"; return 1; }
  rm -f "$log"
}

running=0 failed=0 count=0
slots=$(nproc)
while IFS='|' read -r kind file plugin options; do
  kind=$(trim "$kind")
  case "$kind" in ''|'#'*|"$skip") continue ;; esac
  split_options "$options"
  picture "$kind" "$(trim "$file")" "$(trim "$plugin")" "${arguments[@]}" &
  count=$((count + 1)) running=$((running + 1))
  if [ "$running" -ge "$slots" ]; then wait -n || failed=1; running=$((running - 1)); fi
done <"$top/docs/pictures.txt"
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
[ "$failed" -eq 0 ] || exit 1
echo "docs: $count pictures in $into"
