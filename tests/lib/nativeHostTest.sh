#!/usr/bin/env bash
# The native vxhost in the build tree: it lists the library's operators, and
# a render through the plug-ins (--plugins, a plug-in path, --image) gives
# the bytes of the same render through the library (on the machine's cores).
# Usage: nativeHostTest.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
vxhost=$build/bin/vxhost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$vxhost" list > list.txt
grep -q '^operators from libvxfx' list.txt
[ "$(grep -c -E '^(tx|fx)_' list.txt)" = 10 ]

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
"$vxhost" list --plugins "$build/plugins" | grep -q "^operators from plug-ins in $build/plugins"
echo "native vxhost: library, plug-in folder, plug-in path and image give the same bytes"
