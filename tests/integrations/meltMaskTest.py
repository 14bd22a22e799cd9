"""melt with the MLT module: vxfx.tx_mask given its map as MLT's own wipes
are given theirs (resource=FILE) renders, field for field, the bytes vxhost
renders with --param map=FILE: the build's mask maps, with softness and in
reverse, a PNG map, and a map that cannot be read is one message. With
--lumas: every luma map Kdenlive installs (skipped with a message where
none is installed).
Usage: meltMaskTest.py BUILD_DIR [--lumas]"""

import glob
import os
import struct
import subprocess
import sys
import zlib

from hostPrograms import run, skip
from meltRendering import CONSUMER, MeltRendering

# Where Kdenlive installs its luma maps (VX_KDENLIVE_LUMAS elsewhere).
LUMAS = os.environ.get("VX_KDENLIVE_LUMAS", "/usr/share/kdenlive/lumas")
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "masks")


def grey_png(path, width, height, value):
    """An 8-bit greyscale PNG, value(x, y) at each pixel."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(value(x, y) for x in range(width)) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8,
                                                                    0, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def check_map(melt, name, path, extra=()):
    melt.check_mix(name, ["vxfx.tx_mask", f"resource={path}"] + list(extra),
                   ["--param", f"map={path}"] + [a for e in extra for a in ("--param", e)],
                   quiet=name.startswith("luma_"))


melt = MeltRendering(sys.argv[1])
if "--lumas" in sys.argv[2:]:
    lumas = sorted(glob.glob(os.path.join(LUMAS, "*", "*.pgm")))
    if not lumas:
        skip(f"no luma maps in {LUMAS} (Debian package kdenlive-data)")
    for path in lumas:
        check_map(melt, "luma_" + os.path.relpath(path, LUMAS).replace("/", "_"), path)
    print(f"{len(lumas)} Kdenlive luma maps: each as vxhost renders it")
    sys.exit(0)

query = run([melt.melt, "-query", "transition=vxfx.tx_mask"], env=melt.env).stdout.decode()
for word in ("identifier: resource", "widget: fileurl", "identifier: softness", "- reverse"):
    if word not in query:
        sys.exit(f"melt -query transition=vxfx.tx_mask does not list '{word}':\n{query}")

smoke = os.path.abspath(os.path.join(ASSETS, "smoke.pgm"))
check_map(melt, "tx_mask smoke", smoke)
check_map(melt, "tx_mask blots softness=40 invert=reverse", os.path.abspath(
    os.path.join(ASSETS, "blots.pgm")), ["softness=40", "invert=reverse"])
grey_png("ring.png", 64, 48, lambda x, y: min(255, ((x - 32) ** 2 + (y - 24) ** 2) // 8))
check_map(melt, "tx_mask ring.png softness=7", os.path.abspath("ring.png"), ["softness=7"])

# A map that cannot be read: one message naming it.
with open("short.pgm", "wb") as short:
    short.write(b"P5 64 48 255\n" + bytes(100))
result = subprocess.run([melt.melt, "-profile", "profile", "a.y4m", "out=9", "b.y4m", "-mix", "4",
                         "-mixer", "vxfx.tx_mask", "resource=short.pgm",
                         "-consumer", "avformat:short.y4m"] + CONSUMER, env=melt.env,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
expected = b"map: file 'short.pgm': a truncated PGM: 100 of the 3072 bytes of a 64 x 48 map"
if result.stderr.count(expected) != 1:
    sys.exit(f"melt with a truncated map: not one message naming it: {result.stderr[-600:]!r}")
print("a truncated map: one message naming the file")
