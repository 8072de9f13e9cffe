#!/usr/bin/env bash
# Makes the release from the built products, one archive per platform:
#   scripts/dist.sh [--into DIR]        (DIR defaults to dist/)
#
#   zel-VERSION-win32.zip               plugins/*.dll, bin/zelhost.exe, README.md, docs/
#   zel-VERSION-linux-x86_64.tar.gz     plugins/*.so, bin/zelhost, lib/ (the libraries of our own
#                                       they need), the LV2 bundles in lv2/ when the build has them,
#                                       README.md, docs/
#   zel-VERSION-<platform>-debug.*      the debugging information of every program and library
#                                       above, each as FILE.debug beside where FILE goes; the
#                                       stripped FILE names it (a GNU debug link)
#   SHA256SUMS                          the checksums of the archives (sha256sum -c SHA256SUMS)
#
# VERSION holds the version. The builds come from build/win32 and build/native (make build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
into="$top/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --into) [ $# -ge 2 ] || { echo "usage: scripts/dist.sh [--into DIR]" >&2; exit 2; }; into=$2; shift 2 ;;
    *) echo "usage: scripts/dist.sh [--into DIR]" >&2; exit 2 ;;
  esac
done
version=$(head -n 1 "$top/VERSION")
win32="$top/build/win32" native="$top/build/native"
effects="filtrix ringwarp pulsegate panswirl"
for file in "$win32/bin/zelhost.exe" "$native/bin/zelhost"; do
  [ -f "$file" ] || { echo "dist: $file is missing: build it first (make build)" >&2; exit 1; }
done
for effect in $effects; do
  for file in "$win32/plugins/$effect.dll" "$native/plugins/$effect.so"; do
    [ -f "$file" ] || { echo "dist: $file is missing: build it first (make build)" >&2; exit 1; }
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The archives are made in the work folder and moved into DIR only when all of them are
# complete: a failed run leaves DIR as it was.
made="$work/archives"
mkdir -p "$made"

# The archives' files carry the time of the commit they come from, so that the same sources
# give the same archives.
stamp=$(git -C "$top" log -1 --format=%ct 2>/dev/null || date +%s)

# ship TOOLPREFIX FILE RELEASE DEBUG: FILE stripped to RELEASE, its debugging information in
# DEBUG, and RELEASE linked to it.
ship() {
  local tools=$1 file=$2 release=$3 debug=$4
  mkdir -p "$(dirname "$release")" "$(dirname "$debug")"
  "${tools}objcopy" --only-keep-debug "$file" "$debug"
  "${tools}objcopy" --strip-debug --strip-unneeded "$file" "$release"
  (cd "$(dirname "$debug")" && "${tools}objcopy" --add-gnu-debuglink="$(basename "$debug")" "$release")
}

# The guide and the README, which every archive carries.
documents() {
  mkdir -p "$1/docs"
  cp "$top/README.md" "$top/VERSION" "$1/"
  cp "$top"/docs/*.md "$top/docs/pictures.txt" "$1/docs/"
  cp -r "$top/docs/pictures" "$1/docs/"
}

# pack FORMAT FOLDER: the folder (inside $work) as an archive in $into.
pack() {
  local format=$1 folder=$2
  find "$work/$folder" -exec touch -h -d "@$stamp" {} +
  if [ "$format" = zip ]; then
    (cd "$work" && find "$folder" -type f | LC_ALL=C sort >"$folder.list" &&
      cmake -E tar cf "$made/$folder.zip" --format=zip --files-from="$folder.list")
  else
    tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -czf "$made/$folder.tar.gz" \
      "$folder"
  fi
}

windows="zel-$version-win32"
for effect in $effects; do
  ship i686-w64-mingw32- "$win32/plugins/$effect.dll" "$work/$windows/plugins/$effect.dll" \
    "$work/$windows-debug/plugins/$effect.dll.debug"
done
ship i686-w64-mingw32- "$win32/bin/zelhost.exe" "$work/$windows/bin/zelhost.exe" "$work/$windows-debug/bin/zelhost.exe.debug"
documents "$work/$windows"
pack zip "$windows"
pack zip "$windows-debug"

linux="zel-$version-linux-x86_64"
for effect in $effects; do
  ship "" "$native/plugins/$effect.so" "$work/$linux/plugins/$effect.so" "$work/$linux-debug/plugins/$effect.so.debug"
done
ship "" "$native/bin/zelhost" "$work/$linux/bin/zelhost" "$work/$linux-debug/bin/zelhost.debug"
# The libraries of our own that the plug-ins and zelhost need, from the build's lib/ (they find
# them there through $ORIGIN/../lib).
for library in $(for file in "$native/bin/zelhost" "$native"/plugins/*.so; do
                   readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
                 done | sort -u); do
  if [ -f "$native/lib/$library" ]; then
    ship "" "$native/lib/$library" "$work/$linux/lib/$library" "$work/$linux-debug/lib/$library.debug"
  fi
done
if [ -d "$native/lv2" ]; then
  for bundle in "$native"/lv2/*.lv2; do
    name=$(basename "$bundle")
    mkdir -p "$work/$linux/lv2/$name"
    for file in "$bundle"/*; do
      if [[ "$file" == *.so ]]; then
        ship "" "$file" "$work/$linux/lv2/$name/$(basename "$file")" "$work/$linux-debug/lv2/$name/$(basename "$file").debug"
      else
        cp "$file" "$work/$linux/lv2/$name/"
      fi
    done
  done
fi
documents "$work/$linux"
pack tar "$linux"
pack tar "$linux-debug"

(cd "$made" && sha256sum "$windows.zip" "$windows-debug.zip" "$linux.tar.gz" "$linux-debug.tar.gz" >SHA256SUMS)
mkdir -p "$into"
rm -f "$into"/zel-*.zip "$into"/zel-*.tar.gz "$into/SHA256SUMS"
mv "$made"/* "$into/"
echo "dist: $into"
(cd "$into" && ls -l "$windows.zip" "$windows-debug.zip" "$linux.tar.gz" "$linux-debug.tar.gz" SHA256SUMS |
  awk '{ printf "  %-40s %9d bytes\n", $9, $5 }')
