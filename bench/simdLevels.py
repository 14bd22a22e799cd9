#!/usr/bin/env python3
"""vxhost end to end with the kernels held to SSE2 (VXFX_SIMD=sse2) against
the widest level this processor runs, per operator: two generated interlaced
720x576 4:2:2 Y4M clips of FRAMES frames (default 200), one thread, the
levels taking turns for ROUNDS rounds (default 5); the fastest wall time and
the least CPU time (user + system) of each, and their ratios.

Usage: bench/simdLevels.py [BUILD_DIR]   (needs ffmpeg)"""

import os
import shutil
import sys
import tempfile

from benchClips import make_clip, timed

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
vxhost = os.path.join(build, "bin", "vxhost")
frames = int(os.environ.get("FRAMES", "200"))
rounds = int(os.environ.get("ROUNDS", "5"))
if not shutil.which("ffmpeg"):
    sys.exit("simdLevels: ffmpeg is missing")
if not os.access(vxhost, os.X_OK):
    sys.exit(f"simdLevels: no {vxhost} (make build first)")

TRANSITIONS = ["tx_rain", "tx_smoke", "tx_kleckse", "tx_pixels", "tx_across", "tx_stripin",
               "tx_falldown", "tx_whirl"]
EFFECTS = ["fx_earthquake", "fx_poweroff"]


with tempfile.TemporaryDirectory() as work:
    a, b = os.path.join(work, "a.y4m"), os.path.join(work, "b.y4m")
    make_clip("testsrc2", a, frames)
    make_clip("smptehdbars", b, frames)
    levels = {"sse2": dict(os.environ, VXFX_SIMD="sse2"),
              "widest": {k: v for k, v in os.environ.items() if k != "VXFX_SIMD"}}
    print(f"{frames} interlaced 720x576 4:2:2 frames, vxhost --threads 1, best of {rounds} "
          f"rounds, seconds")
    print(f"{'':14} {'wall: sse2':>10} {'widest':>7} {'ratio':>6}   {'cpu: sse2':>9} "
          f"{'widest':>7} {'ratio':>6}")
    for op in TRANSITIONS + EFFECTS:
        command = [vxhost, "render", op, "--from", a, "--threads", "1", "--quiet", "-o", "-"]
        if op in TRANSITIONS:
            command[5:5] = ["--to", b]
        wall = {name: 1e9 for name in levels}
        cpu = dict(wall)
        for _ in range(rounds):
            for name, env in levels.items():
                w, c = timed(command, env)
                wall[name], cpu[name] = min(wall[name], w), min(cpu[name], c)
        print(f"{op:14} {wall['sse2']:10.3f} {wall['widest']:7.3f} "
              f"{wall['sse2'] / wall['widest']:6.2f}   {cpu['sse2']:9.3f} {cpu['widest']:7.3f} "
              f"{cpu['sse2'] / cpu['widest']:6.2f}")
