"""GStreamer's frei0r mixer element with a transition plug-in from the build
tree (and only the build's, never an installed vxfx): between two
videotestsrc (black into white) gst-launch-1.0 at a fixed progress shows
both inputs (and tx_mask with the smoke map, given as a string,
the same frames), and the README's pipeline writes a playable file. Between two
patterned clips, progress animated from 0 to 1 by a control binding gives
input 0 untouched at 0, input 1 untouched at 1, and in between the fields
of the use as the library renders them (vxhost, after the same conversion
to 4:2:2 and back): field k of a use of N fields at progress (k + 1) / (N + 1).
Usage: gstreamerFrei0rTest.py BUILD_DIR"""

import os
import subprocess
import sys

from hostPrograms import (environment, expect_build_plugins, expect_frames, library_rgba_render,
                          need, rgba_frames, run, skip, work_folder)

build = os.path.abspath(sys.argv[1])
launch = need("gst-launch-1.0", "gstreamer1.0-tools")
inspect = need("gst-inspect-1.0", "gstreamer1.0-tools")
os.environ["FREI0R_PATH"] = os.path.join(build, "frei0r")
# A registry of its own: the system's may list the plug-ins of another build.
work = work_folder()
os.environ["GST_REGISTRY"] = os.path.join(work, "registry.bin")
os.chdir(work)

ELEMENT = "frei0r-mixer-vxfx-tx-smoke"
WIDTH, HEIGHT, FRAMES = 96, 64, 12


def has_element(name):
    return subprocess.run([inspect, "--exists", name]).returncode == 0


if not has_element(ELEMENT):
    skip("GStreamer's frei0r element is missing (gstreamer1.0-plugins-bad)")
CAPS = f"video/x-raw,format=RGBA,width={WIDTH},height={HEIGHT},framerate=25/1"


def pipeline(sink, element=ELEMENT, params="progress=0.5"):
    return (f"{element} name=mix fields={FRAMES} {params} ! video/x-raw,format=RGBA ! {sink} "
            f"videotestsrc pattern=black num-buffers={FRAMES} ! {CAPS} ! mix.sink_0 "
            f"videotestsrc pattern=white num-buffers={FRAMES} ! {CAPS} ! mix.sink_1")


def white_shares(path):
    """Per frame, the share of pixels that come from input 1 (white)."""
    data = open(path, "rb").read()
    size = WIDTH * HEIGHT * 4
    shares = []
    for at in range(0, len(data), size):
        frame = data[at:at + size]
        shares.append(sum(1 for i in range(0, size, 4) if frame[i] > 128) / (WIDTH * HEIGHT))
    return shares


expect_build_plugins(build, [launch, "-q"] + pipeline("filesink location=fixed.rgba").split(),
                     environment(), "vxfx_tx_smoke.so")
fixed = white_shares("fixed.rgba")
if len(fixed) != FRAMES or not all(0.1 < s < 0.9 for s in fixed):
    sys.exit(f"gst-launch-1.0 at progress 0.5: white shares {fixed}, expected a mix")
print(f"gst-launch-1.0, progress=0.5: {FRAMES} frames, {fixed[0]:.0%} from input 1")

# tx_mask takes its map as a string parameter: the smoke mask's own map
# gives tx_smoke's frames.
smoke_map = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "masks",
                         "smoke.pgm")
run([launch, "-q"] + pipeline("filesink location=mask.rgba", "frei0r-mixer-vxfx-tx-mask",
                              f"progress=0.5 map={os.path.abspath(smoke_map)}").split())
if open("mask.rgba", "rb").read() != open("fixed.rgba", "rb").read():
    sys.exit("frei0r-mixer-vxfx-tx-mask with the smoke map: not tx_smoke's frames")
print("frei0r-mixer-vxfx-tx-mask, map=smoke.pgm: tx_smoke's frames")


def write_webm():
    """The README's recipe for a file. GStreamer's frei0r mixer element sends
    no stream-start or segment event, so encoders and muxers after it in the
    same pipeline fail; raw frames piped into a second gst-launch-1.0 get them."""
    mixing = subprocess.Popen([launch, "-q"] + pipeline("fdsink fd=1").split(),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    run([launch, "-q", "fdsrc", "fd=0", "!", "rawvideoparse", "format=rgba", f"width={WIDTH}",
         f"height={HEIGHT}", "framerate=25/1", "!", "videoconvert", "!", "vp8enc", "!",
         "webmmux", "!", "filesink", "location=mix.webm"], stdin=mixing.stdout)
    mixing.stdout.close()
    if mixing.wait() != 0:
        sys.exit(f"the mixing gst-launch-1.0 failed ({mixing.returncode})")
    run([launch, "-q", "filesrc", "location=mix.webm", "!", "matroskademux", "!", "vp8dec", "!",
         "videoconvert", "!", "video/x-raw,format=RGBA", "!", "filesink",
         "location=decoded.rgba"])
    decoded = white_shares("decoded.rgba")
    if len(decoded) != FRAMES or not all(0.1 < s < 0.9 for s in decoded):
        sys.exit(f"mix.webm decoded: white shares {decoded}, expected {FRAMES} mixed frames")
    print(f"mix.webm: VP8 in WebM, {FRAMES} frames that decode to the mix")


if has_element("vp8enc") and has_element("webmmux"):
    write_webm()
else:
    print("not tried: the file recipe (vp8enc, webmmux: gstreamer1.0-plugins-good)")

try:
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstController", "1.0")
    from gi.repository import Gst, GstController
except (ImportError, ValueError) as error:
    skip(f"GStreamer's Python bindings are missing (python3-gi, gir1.2-gstreamer-1.0): {error}")

# Two patterned clips as raw RGBA files, each frame different.
clips = []
for i in range(2):
    clips.append([bytes(v for y in range(HEIGHT) for x in range(WIDTH) for v in
                        ((x * 3 + n * 9 + i * 80) % 256, (y * 2 + x * i) % 256,
                         (n * 20 + y + i * 40) % 256, 255)) for n in range(FRAMES)])
    with open(f"clip{i}.rgba", "wb") as out:
        out.write(b"".join(clips[i]))
PARSE = f"rawvideoparse format=rgba width={WIDTH} height={HEIGHT} framerate=25/1"

Gst.init(None)
animated = Gst.parse_launch(
    f"{ELEMENT} name=mix fields={FRAMES - 2} ! video/x-raw,format=RGBA ! "
    f"filesink location=animated.rgba "
    f"filesrc location=clip0.rgba ! {PARSE} ! mix.sink_0 "
    f"filesrc location=clip1.rgba ! {PARSE} ! mix.sink_1")
source = GstController.InterpolationControlSource()
source.set_property("mode", GstController.InterpolationMode.LINEAR)
source.set(0, 0.0)
source.set((FRAMES - 1) * Gst.SECOND // 25, 1.0)
animated.get_by_name("mix").add_control_binding(
    GstController.DirectControlBinding.new(animated.get_by_name("mix"), "progress", source))
animated.set_state(Gst.State.PLAYING)
message = animated.get_bus().timed_pop_filtered(30 * Gst.SECOND,
                                                Gst.MessageType.EOS | Gst.MessageType.ERROR)
animated.set_state(Gst.State.NULL)
if not message or message.type != Gst.MessageType.EOS:
    sys.exit(f"the animated pipeline did not finish: {message and message.parse_error()}")

out = rgba_frames("animated.rgba", WIDTH, HEIGHT)
reference = library_rgba_render(build, "tx_smoke", [clips[0][1:-1], clips[1][1:-1]], WIDTH,
                                HEIGHT, [])
expect_frames("progress 0", out[:1], clips[0][:1])
expect_frames("progress 1", out[-1:], clips[1][-1:])
expect_frames("progress animated 0 to 1", out[1:-1], reference)
print(f"progress animated 0 to 1: input 0 untouched, {FRAMES - 2} fields as the library renders "
      "them, input 1 untouched")
