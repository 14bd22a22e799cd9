"""ffmpeg's frei0r filter with each of the two effect plug-ins from the build
tree, progress animated frame by frame with sendcmd: every frame equals the
library's render (vxhost) of the same RGBA frames after the same conversion
to 4:2:2 and back. No tolerance: ffmpeg hands the plug-in the RGBA frames
unchanged and takes its RGBA output unchanged, both sides convert with the
same integer arithmetic, and field k of a use of N fields is what progress
k / (N - 1) renders.
Usage: ffmpegFrei0rTest.py BUILD_DIR"""

import os
import sys

from hostPrograms import environment, expect_frames, need, run, work_folder

build = os.path.abspath(sys.argv[1])
ffmpeg = need("ffmpeg", "ffmpeg")
vxhost = os.path.join(build, "bin", "vxhost")
rgbaclip = os.path.join(build, "bin", "vxrgbaclip")
env = environment(FREI0R_PATH=os.path.join(build, "frei0r"))
work = work_folder()
os.chdir(work)

WIDTH, HEIGHT, FRAMES, SEED = 160, 120, 12, 5
frame_size = WIDTH * HEIGHT * 4
with open("in.rgba", "wb") as clip:
    for n in range(FRAMES):
        clip.write(bytes(v for y in range(HEIGHT) for x in range(WIDTH) for v in
                         ((x * 2 + n * 9) % 256, (y * 2 + x) % 256, (n * 20 + y) % 256, 255)))


def frames(path):
    data = open(path, "rb").read()
    return [data[i:i + frame_size] for i in range(0, len(data), frame_size)]


def library_render(operator, options):
    with open("in.rgba", "rb") as rgba, open("in.y4m", "wb") as y4m:
        run([rgbaclip, "to-y4m", str(WIDTH), str(HEIGHT)], stdin=rgba, stdout=y4m)
    run([vxhost, "render", operator, "--from", "in.y4m", "--seed", str(SEED), "--quiet",
         "-o", "ref.y4m"] + options)
    with open("ref.y4m", "rb") as y4m, open("ref.rgba", "wb") as rgba:
        run([rgbaclip, "to-rgba"], stdin=y4m, stdout=rgba)
    return frames("ref.rgba")


def ffmpeg_render(plugin, params):
    """params: the plug-in's parameters after progress and fields."""
    def values(progress):
        return "|".join([f"{progress:.6f}", str(FRAMES)] + params)
    with open("commands.txt", "w") as commands:
        for n in range(FRAMES):
            commands.write(f"{n * 0.04:.3f} frei0r filter_params {values(n / (FRAMES - 1))};\n")
    run([ffmpeg, "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
         f"{WIDTH}x{HEIGHT}", "-r", "25", "-i", "in.rgba", "-vf",
         f"sendcmd=f=commands.txt,frei0r=filter_name={plugin}:filter_params={values(0)}",
         "-f", "rawvideo", "-pix_fmt", "rgba", "out.rgba"], env=env)
    return frames("out.rgba")


cases = [
    ("fx_earthquake", ["9", "5", "5", "25", str(SEED)], ["--param", "shake-x=9"]),
    ("fx_poweroff", [str(SEED)], []),
]
for operator, params, options in cases:
    out = ffmpeg_render("vxfx_" + operator, params)
    reference = library_render(operator, options)
    if reference[FRAMES // 2] == frames("in.rgba")[FRAMES // 2]:
        sys.exit(f"{operator}: the reference does not change the middle frame")
    expect_frames(f"ffmpeg -vf frei0r=vxfx_{operator}", out, reference)
    print(f"vxfx_{operator}: {FRAMES} frames as the library renders them, byte for byte")
