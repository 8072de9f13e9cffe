#!/usr/bin/env bash
# lv2bench, lilv's own benchmark, over our four LV2 bundles and the LV2 peers from Debian that do
# the same jobs (calf-plugins, x42-plugins), in one run: the rounds alternate all of them, so
# that the machine's drift falls on each, and a figure is the median of the rounds, in
# nanoseconds per frame (lv2bench's blocks of 512 frames, the plug-ins at their defaults), with
# each effect's time over each peer's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bundles=$top/build/native/lv2
frames=${LV2BENCH_FRAMES:-480000}
rounds=${LV2BENCH_ROUNDS:-7}
block=512
if [ ! -d "$bundles/filtrix.lv2" ]; then echo "lv2-bench: no bundles in $bundles (make native builds them)" >&2; exit 1; fi
# The system's LV2 folder, as the native build found it, for the peers.
system=$(sed -n 's/^ZEL_SYSTEM_LV2_DIR:[A-Z]*=//p' "$top/build/native/CMakeCache.txt")
export LV2_PATH=$bundles:$system

# Each line: our effect, then its peers, as URI=name.
comparisons=(
  "urn:zel:filtrix=Filtrix http://calf.sourceforge.net/plugins/Filter=Calf_Filter http://calf.sourceforge.net/plugins/VintageDelay=Calf_Vintage_Delay"
  "urn:zel:ringwarp=Ringwarp http://calf.sourceforge.net/plugins/RingModulator=Calf_Ring_Modulator"
  "urn:zel:pulsegate=Pulsegate http://calf.sourceforge.net/plugins/Pulsator=Calf_Pulsator"
  "urn:zel:panswirl=Panswirl http://calf.sourceforge.net/plugins/Flanger=Calf_Flanger http://gareus.org/oss/lv2/balance=x42_Stereo_Balance"
)
uris=()
for line in "${comparisons[@]}"; do
  for entry in $line; do uris+=("${entry%%=*}"); done
done

times=$(mktemp)
trap 'rm -f "$times"' EXIT
for round in $(seq "$rounds"); do
  echo "lv2bench: round $round of $rounds" >&2
  for uri in "${uris[@]}"; do
    # lv2bench fails (it crashes, even) on a URI it does not find: that plug-in gets no figure.
    seconds=$(lv2bench -n "$frames" -b "$block" "$uri" 2>/dev/null | awk -v uri="$uri" '$2 == uri { print $1 }') || true
    [ -n "$seconds" ] && echo "$uri $seconds" >>"$times"
  done
done

# The median time of a URI in nanoseconds per frame, or nothing when lv2bench ran it in no round.
median() {
  awk -v uri="$1" -v frames="$frames" '$1 == uri { print $2 * 1e9 / frames }' "$times" | sort -g |
    awk '{ value[NR] = $1 } END { if (NR) printf "%.1f", NR % 2 ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

echo "== lv2bench: ns per frame, blocks of $block, median of $rounds rounds of $frames frames"
printf '%-10s %9s   %-20s %9s   %s\n' effect ns/frame peer ns/frame effect/peer
for line in "${comparisons[@]}"; do
  read -r ours peers <<<"$line"
  ourTime=$(median "${ours%%=*}")
  first=true
  for peer in $peers; do
    peerTime=$(median "${peer%%=*}")
    name=${ours#*=}
    shown=$ourTime
    $first || { name=""; shown=""; }
    if [ -z "$peerTime" ]; then ratio="(peer not installed)"; peerTime="-";
    elif [ -z "$ourTime" ]; then ratio="-";
    else ratio=$(awk -v a="$ourTime" -v b="$peerTime" 'BEGIN { printf "%.2f", a / b }'); fi
    peerName=${peer#*=}
    printf '%-10s %9s   %-20s %9s   %s\n' "$name" "$shown" "${peerName//_/ }" "$peerTime" "$ratio"
    first=false
  done
done
