#!/usr/bin/env bash
# The native vxhost in the build tree: it lists the library's operators, and
# a render through the plug-ins (--plugins, a plug-in path, --image) gives
# the bytes of the same render through the library (on the machine's cores), from built-in clips and
# from Y4M files.
# Usage: nativeHostTest.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
vxhost=$build/bin/vxhost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$vxhost" list > list.txt
grep -q '^operators from libvxfx' list.txt
# Every module folder's operator.
[ "$(grep -c -E '^(tx|fx)_' list.txt)" = "$(ls "$source"/modules/*/description.h | wc -l)" ]

# The demo renders every operator, those that take a map too (it makes one).
"$vxhost" demo --out demo --size 64x32 --frames 2 --quiet
for op in $(grep -o -E '^(tx|fx)_[a-z0-9_]+' list.txt); do [ -s "demo/$op.y4m" ]; done

clip=(--size 96x64 --frames 3 --seed 9 --quiet)
render() {
  local op=$1 way=$2
  shift 2
  local inputs=(--from bars)
  [ "${op#tx_}" != "$op" ] && inputs+=(--to checkerboard)
  "$vxhost" render "$@" "${inputs[@]}" "${clip[@]}" -o "$op.$way.y4m"
}
for op in tx_pixels fx_earthquake; do
  render "$op" library "$op"
  # The 32-bit host takes --threads and renders on one thread.
  render "$op" folder "$op" --plugins "$build/plugins" --threads 3
  render "$op" path "$build/plugins/$op.so"
  render "$op" image --image "$build/i386/images/$op.aout"
  for way in folder path image; do cmp "$op.library.y4m" "$op.$way.y4m"; done
done
# Y4M clips of random bytes (the library reads them as planes and writes
# planes): interlaced either way, 4:2:0, widths that are not multiples of 16,
# uses placed inside the clips, areas.
y4m() {
  local file=$1 width=$2 height=$3 tags=$4 frameBytes=$5
  { printf 'YUV4MPEG2 W%d H%d F25:1 %s\n' "$width" "$height" "$tags"
    for _ in 1 2 3 4; do printf 'FRAME\n'; head -c "$frameBytes" /dev/urandom; done; } > "$file"
}
y4m top.y4m 100 64 "It C422" $((100 * 64 * 2))
y4m top2.y4m 100 64 "It C422" $((100 * 64 * 2))
y4m bottom.y4m 46 30 "Ib C422" $((46 * 30 * 2))
y4m bottom2.y4m 46 30 "Ib C422" $((46 * 30 * 2))
y4m frames.y4m 98 50 "Ip C420jpeg" $((98 * 50 + 2 * 49 * 25))
cases=(
  "tx_smoke --from top.y4m --to top2.y4m"
  "tx_pixels --from bottom.y4m --to bottom2.y4m --offset 0.04 --duration 2f --seed 4"
  "tx_whirl --from top.y4m --to top2.y4m --area 6,2,50,40"
  "fx_earthquake --from frames.y4m --area 3,5,60,30 --seed 2"
  "fx_poweroff --from bottom.y4m --offset 1f --duration 2f"
)
for c in "${cases[@]}"; do
  read -r -a job <<< "$c"
  "$vxhost" render "${job[@]}" --quiet -o library.y4m
  "$vxhost" render "${job[@]}" --quiet --plugins "$build/plugins" -o plugins.y4m
  cmp library.y4m plugins.y4m || { echo "library and plug-ins differ: $c"; exit 1; }
done
"$vxhost" list --plugins "$build/plugins" | grep -q "^operators from plug-ins in $build/plugins"
# tx_mask, a library operator only, takes its map as a file: the smoke
# mask's own map gives tx_smoke's bytes (on several threads), and a map that
# cannot be read is refused before any field, naming the file.
"$vxhost" info tx_mask | grep -q "a greyscale map file"
"$vxhost" render tx_smoke --from top.y4m --to top2.y4m --quiet --threads 3 -o smoke.y4m
"$vxhost" render tx_mask --from top.y4m --to top2.y4m --quiet --threads 3 -o mask.y4m \
  --param map="$source/assets/masks/smoke.pgm"
cmp smoke.y4m mask.y4m
printf 'P5 2 2 65535\n01234567' > deep.pgm
if "$vxhost" render tx_mask --from top.y4m --to top2.y4m --param map=deep.pgm -o x.y4m 2> err.txt; then
  echo "a 16-bit map was taken"; exit 1
fi
grep -q "map: file 'deep.pgm': a 16-bit PGM" err.txt || { cat err.txt; exit 1; }
echo "native vxhost: library, plug-in folder, plug-in path and image give the same bytes, from"
echo "built-in clips and from Y4M files; tx_mask with the smoke map gives tx_smoke's bytes"
