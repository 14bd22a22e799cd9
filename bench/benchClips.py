"""What the end-to-end bench scripts share: their generated clips and the
timing of one run of a program."""

import resource
import subprocess
import time


def make_clip(source, path, frames):
    """An FFmpeg test source as interlaced 720x576 4:2:2 Y4M: the frames are
    written progressive, and the header then says top field first."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                          f"{source}=size=720x576:rate=25", "-frames:v", str(frames), "-pix_fmt",
                          "yuv422p", "-f", "yuv4mpegpipe", "-"], check=True,
                         stdout=subprocess.PIPE).stdout
    with open(path, "wb") as f:
        f.write(b"YUV4MPEG2 W720 H576 F25:1 It A59:54 C422\n" + raw[raw.index(b"\n") + 1:])


def timed(command, env):
    """Wall seconds and CPU seconds (user + system) of one run; its output
    is dropped."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
