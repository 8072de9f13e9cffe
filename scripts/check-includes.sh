#!/usr/bin/env bash
# Checks every C++ source git tracks against the table "Who may include whom" of DEVELOPING.md
# (which says how it is read): names each include the table forbids, and fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
effects=(filtrix ringwarp pulsegate panswirl)

# The table's rows as "FOLDER<tab>ALLOWED ..." lines, a row of several folders once for each;
# ALLOWED is "*" where the row says everything.
rows=$(awk -F'|' '
  /^Who may include whom:/ { table = 1; next }
  table && /^\| *`/ {
    allowed = ""
    rest = $3
    while (match(rest, /`[^`]*`/)) { allowed = allowed " " substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH) }
    if ($3 ~ /everything/) allowed = " *"
    folders = $2
    while (match(folders, /`[^`]*`/)) { print substr(folders, RSTART + 1, RLENGTH - 2) "\t" allowed; folders = substr(folders, RSTART + RLENGTH) }
    next
  }
  table && /^$/ && seen { exit }
  table && /^\|/ { seen = 1 }
' DEVELOPING.md)
[ -n "$rows" ] || { echo "includes: no table \"Who may include whom\" in DEVELOPING.md" >&2; exit 1; }

# The row of a file: the longest folder of the table it lies in, <effect> standing for its effect.
# Prints "FOLDER<tab>ALLOWED" with <effect> replaced, or nothing for a file outside the table.
rowOf() {
  local file=$1 best="" bestAllowed="" folder allowed effect
  while IFS=$'\t' read -r folder allowed; do
    for effect in "${effects[@]}"; do
      local expanded=${folder//<effect>/$effect}
      if [[ "$file" == "$expanded"* && ${#expanded} -gt ${#best} ]]; then
        best=$expanded
        bestAllowed=${allowed//<effect>/$effect}
      fi
      [[ "$folder" == *"<effect>"* ]] || break
    done
  done <<<"$rows"
  [ -n "$best" ] && printf '%s\t%s\n' "$best" "$bestAllowed"
}

declare -A tracked
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
for file in "${sources[@]}"; do tracked[$file]=1; done

forbidden=()
for file in "${sources[@]}"; do
  if [[ "$file" != platform/* ]] && grep -qiE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' "$file"; then
    forbidden+=("$file: <windows.h> (only platform/ includes it)")
  fi
  row=$(rowOf "$file") || continue
  [ -n "$row" ] || continue
  folder=${row%%$'\t'*}
  read -r -a allowed <<<"${row#*$'\t'}"
  [ "${allowed[0]:-}" = "*" ] && continue
  while read -r included; do
    [ -n "${tracked[$included]:-}" ] || continue
    [[ "$included" == "$folder"* ]] && continue
    ok=false
    for path in "${allowed[@]}"; do
      if [[ "$path" == */ && "$included" == "$path"* ]] || [ "$included" = "$path" ]; then
        ok=true
        break
      fi
    done
    $ok || forbidden+=("$file: \"$included\" (the row of $folder does not allow it)")
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

if [ ${#forbidden[@]} -ne 0 ]; then
  echo "includes: DEVELOPING.md's table forbids:"
  printf '  %s\n' "${forbidden[@]}"
  exit 1
fi
echo "includes: all ${#sources[@]} sources include what DEVELOPING.md's table allows"
