#!/usr/bin/env python3
"""The MLT module inside melt against melt's own luma mix: two generated
interlaced 720x576 4:2:2 Y4M clips of FRAMES frames (default 500) mixed over
all but one frame, single-threaded (real_time=-1), the frames encoded and
dropped by FFmpeg's null muxer. Beside them, melt merely reading clip a and
encoding it as long: what melt itself costs whichever transition runs. The
commands take turns for ROUNDS rounds (default 5), so that a busy spell of
the machine falls on all of them; prints the fastest wall time and the least
CPU time (user + system) of each, and per vxfx transition luma's times over
its times (above 1: vxfx is faster).

Usage: bench/meltCompare.py [BUILD_DIR]   (needs melt and ffmpeg)"""

import os
import shutil
import sys
import tempfile

from benchClips import make_clip, timed

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
frames = int(os.environ.get("FRAMES", "500"))
rounds = int(os.environ.get("ROUNDS", "5"))
for tool in ("melt", "ffmpeg"):
    if not shutil.which(tool):
        sys.exit(f"meltCompare: {tool} is missing")
repository = os.path.join(build, "mlt", "repository")
if not os.path.isdir(repository):
    sys.exit(f"meltCompare: no {repository} (make build first)")
# The build's frei0r folder alone: the system's may hold an installed vxfx's.
env = dict(os.environ, MLT_REPOSITORY=repository, MLT_DATA=os.path.join(build, "mlt", "data"),
           FREI0R_PATH=os.path.join(build, "frei0r"))


CONSUMER = ["-consumer", "avformat:none", "f=null", "vcodec=rawvideo", "pix_fmt=yuv422p",
            "real_time=-1", "progressive=0", "top_field_first=1"]

with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    make_clip("testsrc2", "a.y4m", frames)
    make_clip("smptehdbars", "b.y4m", frames)
    melt = ["melt", "-silent", "-quiet"]
    commands = {"melt alone": melt + ["a.y4m", f"out={frames}"] + CONSUMER}
    for mixer in ("luma", "vxfx.tx_smoke", "vxfx.tx_across"):
        commands[mixer] = melt + ["a.y4m", "b.y4m", "-mix", str(frames - 1), "-mixer", mixer
                                  ] + CONSUMER
    wall = {name: 1e9 for name in commands}
    cpu = dict(wall)
    timed(commands["luma"], env)  # warm-up: the clips into the page cache
    for _ in range(rounds):
        for name, command in commands.items():
            w, c = timed(command, env)
            wall[name], cpu[name] = min(wall[name], w), min(cpu[name], c)
    print(f"melt, {frames} interlaced 720x576 4:2:2 frames mixed into the next clip, "
          f"real_time=-1, best of {rounds} rounds (wall s, cpu s)")
    print(f"melt reading one clip and encoding it: {wall['melt alone']:.3f} "
          f"{cpu['melt alone']:.3f}")
    print(f"luma:           {wall['luma']:.3f} {cpu['luma']:.3f}")
    for name in ("vxfx.tx_smoke", "vxfx.tx_across"):
        print(f"{name + ':':15} {wall[name]:.3f} {cpu[name]:.3f}   luma / vxfx: wall "
              f"{wall['luma'] / wall[name]:.2f}, cpu {cpu['luma'] / cpu[name]:.2f}")
