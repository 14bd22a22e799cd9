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


def expect_build_plugins(build, command, env, plugin):
    """Runs a host program as run() does and checks, from the dynamic
    loader's trace, that every vxfx file it loaded (library, MLT module,
    frei0r plug-ins) is the build's, and that `plugin` was among them: an
    installed vxfx must never stand in for the build's."""
    build = os.path.realpath(build)
    trace = os.path.join(work_folder(), "trace")
    result = run(command, env=dict(env or os.environ, LD_DEBUG="libs", LD_DEBUG_OUTPUT=trace))
    loaded = set()
    for name in os.listdir(os.path.dirname(trace)):
        with open(os.path.join(os.path.dirname(trace), name), errors="replace") as lines:
            loaded.update(line.split("calling init: ", 1)[1].strip() for line in lines
                          if "calling init: " in line and "vxfx" in line.rsplit("/", 1)[-1])
    foreign = [path for path in loaded if not os.path.realpath(path).startswith(build + os.sep)]
    if foreign:
        sys.exit(f"{command[0]} loaded vxfx files from outside the build tree: {foreign}")
    if not any(os.path.basename(path) == plugin for path in loaded):
        sys.exit(f"{command[0]} did not load {plugin} from the build tree; it loaded {loaded}")
    print(f"{os.path.basename(command[0])}: {plugin} and every other vxfx file loaded from the build")
    return result


def rgba_frames(path, width, height):
    data = open(path, "rb").read()
    size = width * height * 4
    return [data[i:i + size] for i in range(0, len(data), size)]


def library_rgba_render(build, operator, inputs, width, height, options):
    """vxhost's render of RGBA frames, one picture each, after the frei0r
    plug-ins' conversion to 4:2:2 and back: `inputs` holds input 0's frames
    (and input 1's for a transition), in the current folder."""
    paths = []
    for i, frames in enumerate(inputs):
        with open(f"use{i}.rgba", "wb") as rgba:
            rgba.write(b"".join(frames))
        with open(f"use{i}.rgba", "rb") as rgba, open(f"use{i}.y4m", "wb") as y4m:
            run([os.path.join(build, "bin", "vxrgbaclip"), "to-y4m", str(width), str(height)],
                stdin=rgba, stdout=y4m)
        paths.append(f"use{i}.y4m")
    command = [os.path.join(build, "bin", "vxhost"), "render", operator, "--from", paths[0],
               "--quiet", "-o", "ref.y4m"]
    run(command + (["--to", paths[1]] if len(paths) > 1 else []) + options)
    with open("ref.y4m", "rb") as y4m, open("ref.rgba", "wb") as rgba:
        run([os.path.join(build, "bin", "vxrgbaclip"), "to-rgba"], stdin=y4m, stdout=rgba)
    return rgba_frames("ref.rgba", width, height)


def work_folder():
    folder = tempfile.mkdtemp(prefix="vxfx-host-test-")
    import atexit
    atexit.register(shutil.rmtree, folder, True)
    return folder


def environment(**values):
    env = dict(os.environ)
    env.update(values)
    return env


def melt_environment(build):
    """melt on the build's MLT module and metadata, and, for MLT's frei0r
    module, the build's frei0r folder alone: the system's frei0r folders may
    hold an installed vxfx's plug-ins, which that module would load too."""
    return environment(MLT_REPOSITORY=os.path.join(build, "mlt", "repository"),
                       MLT_DATA=os.path.join(build, "mlt", "data"),
                       FREI0R_PATH=os.path.join(build, "frei0r"))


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
