"""What the tests of the host integrations share: finding the programs (a
test skips, exit 77, where one is absent), running them, and reading and
writing the YUV4MPEG2 clips they exchange."""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def skip(message):
    print("skipped: " + message)
    sys.exit(SKIP)


def need(program, package):
    path = shutil.which(program)
    if not path:
        skip(f"{program} is not installed (Debian package {package}; scripts/setup installs it)")
    return path


def run(command, env=None, stdin=None, stdout=None):
    """Runs a command; its output is shown only when it fails."""
    result = subprocess.run(command, env=env, stdin=stdin, stdout=stdout or subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(f"failed ({result.returncode}): {' '.join(command)}\n")
        sys.stderr.write((result.stdout or b"").decode(errors="replace")[-3000:])
        sys.stderr.write(result.stderr.decode(errors="replace")[-3000:])
        sys.exit(1)
    return result


def work_folder():
    folder = tempfile.mkdtemp(prefix="vxfx-host-test-")
    import atexit
    atexit.register(shutil.rmtree, folder, True)
    return folder


def environment(**values):
    env = dict(os.environ)
    env.update(values)
    return env


class Clip:
    """A Y4M clip: header words and the frames' bytes."""

    def __init__(self, header, frames):
        self.header = header
        self.frames = frames

    def word(self, letter):
        return next(w[1:] for w in self.header if w[0] == letter)

    def write(self, path):
        with open(path, "wb") as out:
            out.write((" ".join(self.header) + "\n").encode())
            for frame in self.frames:
                out.write(b"FRAME\n" + frame)

    def cut(self, first, count):
        return Clip(self.header, self.frames[first:first + count])


def read_clip(path):
    data = open(path, "rb").read()
    end = data.index(b"\n")
    header = data[:end].decode().split()
    clip = Clip(header, [])
    width, height = int(clip.word("W")), int(clip.word("H"))
    size = width * height * 2  # 4:2:2
    at = end + 1
    while at < len(data):
        at = data.index(b"\n", at) + 1
        clip.frames.append(data[at:at + size])
        at += size
    return clip


def pattern_clip(width, height, frames, seed, interlace="t"):
    """A planar 4:2:2 clip whose every field differs: diagonal bands that
    move each frame, a different colour for each line parity."""
    header = ["YUV4MPEG2", f"W{width}", f"H{height}", "F25:1", "I" + interlace, "A1:1", "C422"]
    clip = Clip(header, [])
    for n in range(frames):
        y = bytes(16 + (x * 3 + row * (5 + row % 2) + n * 11 + seed * 37) % 220
                  for row in range(height) for x in range(width))
        u = bytes(16 + (x * 7 + n * 13 + seed * 50 + row % 2 * 60) % 225
                  for row in range(height) for x in range(width // 2))
        v = bytes(16 + (row * 5 + n * 17 + seed * 90) % 225
                  for row in range(height) for x in range(width // 2))
        clip.frames.append(y + u + v)
    return clip


def expect_frames(name, actual, expected):
    """Checks that two lists of frames are equal, naming the first that is not."""
    if len(actual) != len(expected):
        sys.exit(f"{name}: {len(actual)} frames, expected {len(expected)}")
    for i, (a, e) in enumerate(zip(actual, expected)):
        if a != e:
            differing = sum(1 for x, y in zip(a, e) if x != y)
            sys.exit(f"{name}: frame {i} differs in {differing} of {len(e)} bytes")
