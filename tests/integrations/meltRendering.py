"""What the melt tests share: melt with the MLT module from the build tree
and vxhost, over two interlaced 4:2:2 pattern clips in a work folder, and
the check that a mix renders, field for field, the bytes vxhost renders
from the same frames with the clips untouched around it."""

import os

from hostPrograms import (expect_frames, melt_environment, need, pattern_clip, read_clip, run,
                          work_folder)

WIDTH, HEIGHT, FRAMES, MIX = 128, 96, 10, 4
# An interlaced 4:2:2 clip passes through melt's avformat consumer byte for
# byte only when it is told not to deinterlace.
CONSUMER = ["f=yuv4mpegpipe", "pix_fmt=yuv422p", "progressive=0", "top_field_first=1",
            "field_order=tt"]


class MeltRendering:
    def __init__(self, build):
        build = os.path.abspath(build)
        self.melt = need("melt", "melt")
        self.vxhost = os.path.join(build, "bin", "vxhost")
        self.env = melt_environment(build)
        os.chdir(work_folder())
        with open("profile", "w") as profile:
            profile.write(f"description=vxfx test\nframe_rate_num=25\nframe_rate_den=1\n"
                          f"width={WIDTH}\nheight={HEIGHT}\nprogressive=0\nsample_aspect_num=1\n"
                          f"sample_aspect_den=1\ndisplay_aspect_num=4\ndisplay_aspect_den=3\n"
                          f"colorspace=601\n")
        self.clip_a = pattern_clip(WIDTH, HEIGHT, FRAMES, seed=1)
        self.clip_b = pattern_clip(WIDTH, HEIGHT, FRAMES, seed=2)
        self.clip_a.write("a.y4m")
        self.clip_b.write("b.y4m")

    def melt_render(self, name, arguments, threads=None):
        out = f"{name}.y4m"
        extra = [f"real_time={threads}"] if threads else []
        run([self.melt, "-silent", "-profile", "profile"] + arguments +
            ["-consumer", f"avformat:{out}"] + CONSUMER + extra, env=self.env)
        return read_clip(out)

    def vxhost_render(self, name, operator, inputs, options):
        paths = []
        for i, clip in enumerate(inputs):
            paths.append(f"{name}.in{i}.y4m")
            clip.write(paths[-1])
        command = [self.vxhost, "render", operator, "--from", paths[0], "-o", f"{name}.ref.y4m",
                   "--quiet"]
        if len(paths) > 1:
            command += ["--to", paths[1]]
        run(command + options, env=self.env)
        return read_clip(f"{name}.ref.y4m")

    def check_mix(self, name, mixer, vxhost_options, threads=None, quiet=False):
        """clip a, then a MIX-frame transition into clip b, then the rest of b."""
        a, b = self.clip_a, self.clip_b
        out = self.melt_render(name, ["a.y4m", f"out={FRAMES - 1}", "b.y4m", "-mix", str(MIX),
                                      "-mixer"] + mixer, threads)
        reference = self.vxhost_render(name, mixer[0].split(".")[1],
                                       [a.cut(FRAMES - MIX, MIX), b.cut(0, MIX)], vxhost_options)
        keep = FRAMES - MIX
        expect_frames(name + " before", out.frames[:keep], a.frames[:keep])
        expect_frames(name + " transition", out.frames[keep:keep + MIX], reference.frames)
        expect_frames(name + " after", out.frames[keep + MIX:], b.frames[MIX:])
        if not quiet:
            print(f"{name}: {MIX * 2} fields as vxhost renders them, clips untouched around them")
        return out
