#!/usr/bin/env bash
# The build tree's links to the system's MLT modules and data, made by the
# build's own step from a fake system that has a vxfx installed (module,
# metadata folder, an editor's description file) and a build tree where an
# earlier build linked the installed metadata: the system's other modules
# and data are linked, nothing of the installed vxfx is, the earlier link
# is gone, and the fake system is left as it was.
# Usage: mltSystemLinksTest.sh LINK_SCRIPT
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
system=$work/system build=$work/build
mkdir -p "$system/modules" "$system/data/vxfx" "$system/data/presets" "$build/repository" "$build/data"
touch "$system/modules/libmltcore.so" "$system/modules/libmltvxfx.so" \
  "$system/data/vxfx/vxfx.tx_rain.yml" "$system/data/vxfx_tx_rain.xml" "$system/data/profiles"
ln -s "$system/data/vxfx" "$build/data/vxfx"
before=$(cd "$system" && find . -printf '%p %s %T@\n' | sort)

cmake -DFROM="$system/modules" -DTO="$build/repository" -DPATTERN='*.so' -P "$script"
cmake -DFROM="$system/data" -DTO="$build/data" -DPATTERN='*' -P "$script"

linked() { [ -L "$build/$1" ] && [ "$(readlink "$build/$1")" = "$system/$2" ]; }
linked repository/libmltcore.so modules/libmltcore.so
linked data/presets data/presets
linked data/profiles data/profiles
for own in repository/libmltvxfx.so data/vxfx data/vxfx_tx_rain.xml; do
  if [ -e "$build/$own" ] || [ -L "$build/$own" ]; then
    echo "the build tree has $own from the installed vxfx"
    exit 1
  fi
done
[ "$before" = "$(cd "$system" && find . -printf '%p %s %T@\n' | sort)" ]
echo "the system's MLT modules and data linked, the installed vxfx neither linked nor touched"
