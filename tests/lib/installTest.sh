#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it as a user would: a C
# program built with pkg-config against the installed library, and the
# installed vxhost run from another folder, natively and with the plug-ins
# (same bytes both ways).
# Usage: installTest.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -euo pipefail
build=$1 source=$2 cc=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name vxfx.pc)
export PKG_CONFIG_PATH=$(dirname "$pc")
"$cc" -std=c99 -Wall -Wextra -Werror "$source/tests/lib/installedProgram.c" \
  $(pkg-config --cflags --libs vxfx) -o "$prefix/program"
LD_LIBRARY_PATH=$(pkg-config --variable=libdir vxfx) "$prefix/program"

cd "$prefix"
"$prefix/bin/vxhost" list | grep -q '^tx_rain '
clip=(--from bars --to checkerboard --frames 3 --size 64x48 --seed 5 --quiet)
"$prefix/bin/vxhost" render tx_pixels "${clip[@]}" -o native.y4m
if [ -x "$prefix/libexec/vxfx/vxhost-i386" ]; then
  "$prefix/bin/vxhost" render tx_pixels --plugins "$(dirname "$(find "$prefix" -name tx_pixels.so)")" \
    "${clip[@]}" -o plugins.y4m
  cmp native.y4m plugins.y4m
  echo "installed vxhost: library and plug-ins give the same bytes"
else
  echo "no 32-bit vxhost installed (the i386 tree was not built): plug-in render not tried" >&2
  exit 1
fi
