#!/usr/bin/env bash
# Installs the LV2 bundles of the native build into ~/.lv2, or into LV2_INSTALL_DIR when it is
# set: each bundle replaces an older one of the same name whole. The optional argument is the
# folder the bundles are taken from (build/native/lv2 by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
from=${1:-$top/build/native/lv2}
to=${LV2_INSTALL_DIR:-$HOME/.lv2}
shopt -s nullglob
bundles=("$from"/*.lv2)
if [ ${#bundles[@]} -eq 0 ]; then
  echo "install-lv2: no bundles in $from (make native builds them)" >&2
  exit 1
fi
mkdir -p "$to"
for bundle in "${bundles[@]}"; do
  name=$(basename "$bundle")
  # Copied beside the old one first, so that a failed copy leaves the old one in place.
  rm -rf "$to/.$name.new"
  cp -R "$bundle" "$to/.$name.new"
  rm -rf "$to/$name"
  mv "$to/.$name.new" "$to/$name"
  echo "installed $to/$name"
done
