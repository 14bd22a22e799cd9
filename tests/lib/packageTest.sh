#!/usr/bin/env bash
# The Debian package as `make package` builds it, checked without installing
# it: its control fields and contents (programs, library, plug-ins, the
# editors' description files, the manual page and the documents), then its
# programs and plug-ins run from the unpacked tree, each finding the unpacked
# library: vxhost, the MLT module in melt and a frei0r plug-in in ffmpeg
# (where those are installed).
# Usage: packageTest.sh BUILD_DIR LIBDIR MLT_MODULE_DIR MLT_DATA_DIR FREI0R_DIR
#          KDENLIVE_DIR SHOTCUT_FILTERS_DIR MANDIR DOCDIR
# (folders under the prefix; "-" for an integration the build has not).
set -euo pipefail
build=$(cd "$1" && pwd)
libdir=$2 mlt_modules=$3 mlt_data=$4 frei0r=$5 kdenlive=$6 shotcut=$7 mandir=$8 docdir=$9
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: dpkg-deb is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/vxfx_*_"$(dpkg --print-architecture)".deb)
[ "$(dpkg-deb -f "$deb" Package)" = vxfx ]
dpkg-deb -f "$deb" Depends | grep -q 'libc6'

expected=(usr/bin/vxhost usr/include/vxfx.h "usr/$libdir/libvxfx.so.1" "usr/$libdir/pkgconfig/vxfx.pc"
  "usr/$mandir/man1/vxhost.1.gz" "usr/$docdir/README.md" "usr/$docdir/copyright"
  "usr/$docdir/changelog.gz")
[ "$mlt_modules" = - ] || expected+=("usr/$mlt_modules/libmltvxfx.so"
  "usr/$mlt_data/vxfx/vxfx.tx_rain.yml" "usr/$mlt_data/vxfx/vxfx.fx_poweroff.yml")
[ "$frei0r" = - ] || expected+=("usr/$frei0r/vxfx_tx_rain.so" "usr/$frei0r/vxfx_fx_poweroff.so")
[ "$kdenlive" = - ] || expected+=("usr/$kdenlive/transitions/vxfx_tx_across.xml"
  "usr/$kdenlive/transitions/frei0r_vxfx_tx_across.xml" "usr/$kdenlive/effects/vxfx_fx_earthquake.xml"
  "usr/$kdenlive/effects/frei0r_vxfx_fx_earthquake.xml"
  "usr/$shotcut/vxfx_fx_earthquake/meta.qml" "usr/$shotcut/vxfx_fx_earthquake/ui.qml")
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in "${expected[@]}"; do
  grep -qx "./$path" "$work/contents" || { echo "the package lacks /$path"; exit 1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
"$root/usr/bin/vxhost" list | grep -q '^tx_rain '
# The manual page is vxhost's help, and the changelog is Debian's.
gzip -dc "$root/usr/$mandir/man1/vxhost.1.gz" | grep -q '^\.SS render'
gzip -dc "$root/usr/$docdir/changelog.gz" | sed -n 1p | grep -q "^vxfx ($(dpkg-deb -f "$deb" Version)) "
"$root/usr/bin/vxhost" render tx_pixels --from bars --to checkerboard --frames 2 --size 64x48 --quiet \
  -o - >/dev/null
# The unpacked plug-ins and module load the unpacked library, not another one.
uses_unpacked_library() {
  ldd "$1" | grep 'libvxfx.so.1 =>' | grep -q "$root/"
}
if [ "$mlt_modules" != - ]; then
  uses_unpacked_library "$root/usr/$mlt_modules/libmltvxfx.so"
  if command -v melt >/dev/null; then
    MLT_REPOSITORY=$root/usr/$mlt_modules MLT_DATA=$root/usr/$mlt_data \
      melt -query transition=vxfx.tx_rain 2>/dev/null | grep -q 'identifier: direction'
  else
    echo "melt is not installed: the unpacked MLT module was not loaded"
  fi
fi
if [ "$frei0r" != - ]; then
  uses_unpacked_library "$root/usr/$frei0r/vxfx_fx_poweroff.so"
  if command -v ffmpeg >/dev/null; then
    FREI0R_PATH=$root/usr/$frei0r ffmpeg -v error -f lavfi -i testsrc2=size=64x48 -frames:v 3 \
      -vf frei0r=vxfx_fx_poweroff:0.5 -f null -
  else
    echo "ffmpeg is not installed: the unpacked frei0r plug-ins were not loaded"
  fi
fi
echo "$(basename "$deb"): control fields, contents and the unpacked programs and plug-ins check out"
