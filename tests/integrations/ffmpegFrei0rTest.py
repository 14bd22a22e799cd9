"""ffmpeg's frei0r filter with each of the two effect plug-ins from the build
tree (and only the build's, never an installed vxfx), progress animated
frame by frame with sendcmd: progress 0 gives the frame untouched, byte for
byte, and every later frame equals the library's render (vxhost) of the
same RGBA frames after the same conversion to 4:2:2 and back. No
tolerance: ffmpeg hands the plug-in the RGBA frames unchanged and takes its
RGBA output unchanged, both sides convert with the same integer
arithmetic, and field k of an effect's use of N fields is what progress
(k + 1) / N renders. Then an effect placed as the README places it, with
`enable=` and progress animated over its interval: the frames outside it
are the clip's own.
Usage: ffmpegFrei0rTest.py BUILD_DIR"""

import os
import sys

from hostPrograms import (environment, expect_build_plugins, expect_frames, library_rgba_render,
                          need, rgba_frames, run, work_folder)

build = os.path.abspath(sys.argv[1])
ffmpeg = need("ffmpeg", "ffmpeg")
env = environment(FREI0R_PATH=os.path.join(build, "frei0r"))
work = work_folder()
os.chdir(work)

WIDTH, HEIGHT, FRAMES, SEED = 160, 120, 12, 5
with open("in.rgba", "wb") as clip:
    for n in range(FRAMES):
        clip.write(bytes(v for y in range(HEIGHT) for x in range(WIDTH) for v in
                         ((x * 2 + n * 9) % 256, (y * 2 + x) % 256, (n * 20 + y) % 256, 255)))


def frames(path):
    return rgba_frames(path, WIDTH, HEIGHT)


clip = frames("in.rgba")


def ffmpeg_command(filters):
    return [ffmpeg, "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
            f"{WIDTH}x{HEIGHT}", "-r", "25", "-i", "in.rgba", "-vf", filters,
            "-f", "rawvideo", "-pix_fmt", "rgba", "out.rgba"]


def ffmpeg_render(plugin, params):
    """Progress n / (FRAMES - 1) at frame n over a use of FRAMES - 1 fields;
    params: the plug-in's parameters after progress and fields."""
    def values(progress):
        return "|".join([f"{progress:.6f}", str(FRAMES - 1)] + params)
    with open("commands.txt", "w") as commands:
        for n in range(FRAMES):
            commands.write(f"{n * 0.04:.3f} frei0r filter_params {values(n / (FRAMES - 1))};\n")
    expect_build_plugins(build, ffmpeg_command(
        f"sendcmd=f=commands.txt,frei0r=filter_name={plugin}:filter_params={values(0)}"), env,
        plugin + ".so")
    return frames("out.rgba")


cases = [
    ("fx_earthquake", ["9", "5", "5", "25", str(SEED)], ["--param", "shake-x=9"]),
    ("fx_poweroff", [str(SEED)], []),
]
for operator, params, options in cases:
    out = ffmpeg_render("vxfx_" + operator, params)
    reference = library_rgba_render(build, operator, [clip[1:]], WIDTH, HEIGHT,
                                    ["--seed", str(SEED)] + options)
    if reference[FRAMES // 2] == clip[FRAMES // 2 + 1]:
        sys.exit(f"{operator}: the reference does not change the middle frame")
    expect_frames(f"ffmpeg -vf frei0r=vxfx_{operator} at progress 0", out[:1], clip[:1])
    expect_frames(f"ffmpeg -vf frei0r=vxfx_{operator}", out[1:], reference)
    print(f"vxfx_{operator}: progress 0 untouched, then {FRAMES - 1} frames as the library "
          "renders them, byte for byte")

# The README's placement: power-off from 0.12 s to 0.32 s (frames 3 to 8).
FIRST, LAST = 3, 8
run(ffmpeg_command(f"sendcmd=c='{FIRST * 0.04:.2f}-{LAST * 0.04:.2f} [expr] frei0r filter_params "
                   f"TI',frei0r=vxfx_fx_poweroff:0|50:enable='between(t,{FIRST * 0.04:.2f},"
                   f"{LAST * 0.04:.2f})'"), env=env)
out = frames("out.rgba")
expect_frames("placed power-off before", out[:FIRST + 1], clip[:FIRST + 1])
expect_frames("placed power-off after", out[LAST + 1:], clip[LAST + 1:])
if any(out[n] == clip[n] for n in range(FIRST + 1, LAST + 1)):
    sys.exit("placed power-off: a frame inside its interval is untouched")
print(f"placed power-off: frames {FIRST + 1} to {LAST} changed, the rest as they came")
