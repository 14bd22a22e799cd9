#!/usr/bin/env bash
# The native vxhost in the build tree: it lists the library's operators, and
# a render through the plug-ins (--plugins, a plug-in path, --image) gives
# the bytes of the same render through the library.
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
for op in tx_pixels fx_earthquake; do
  "$vxhost" render "$op" "${clip[@]}" -o "$op.library.y4m"
  "$vxhost" render "$op" --plugins "$build/plugins" "${clip[@]}" -o "$op.folder.y4m"
  "$vxhost" render "$build/plugins/$op.so" "${clip[@]}" -o "$op.path.y4m"
  "$vxhost" render --image "$build/i386/images/$op.aout" "${clip[@]}" -o "$op.image.y4m"
  for way in folder path image; do cmp "$op.library.y4m" "$op.$way.y4m"; done
done
"$vxhost" list --plugins "$build/plugins" | grep -q "^operators from plug-ins in $build/plugins"
echo "native vxhost: library, plug-in folder, plug-in path and image give the same bytes"
