"""GStreamer's frei0r mixer element with a transition plug-in from the build
tree between two videotestsrc (black into white): gst-launch-1.0 at a fixed
progress shows both inputs (and tx_mask with the smoke map, given as a
string, the same frames), and the same pipeline with progress animated
from 0 to 1 by a control binding moves from input 0 to input 1, checked on
the frames it writes.
Usage: gstreamerFrei0rTest.py BUILD_DIR"""

import os
import sys

from hostPrograms import environment, need, run, skip, work_folder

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
if run([inspect, "--exists", ELEMENT], env=environment()).returncode != 0:
    skip("GStreamer's frei0r element is missing (gstreamer1.0-plugins-bad)")
CAPS = f"video/x-raw,format=RGBA,width={WIDTH},height={HEIGHT},framerate=25/1"


def pipeline(out, progress="", element=ELEMENT):
    return (f"{element} name=mix fields={FRAMES} {progress} ! video/x-raw,format=RGBA ! "
            f"filesink location={out} "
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


run([launch, "-q"] + pipeline("fixed.rgba", "progress=0.5").split())
fixed = white_shares("fixed.rgba")
if len(fixed) != FRAMES or not all(0.1 < s < 0.9 for s in fixed):
    sys.exit(f"gst-launch-1.0 at progress 0.5: white shares {fixed}, expected a mix")
print(f"gst-launch-1.0, progress=0.5: {FRAMES} frames, {fixed[0]:.0%} from input 1")

# tx_mask takes its map as a string parameter: the smoke mask's own map
# gives tx_smoke's frames.
smoke_map = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "masks",
                         "smoke.pgm")
run([launch, "-q"] + pipeline("mask.rgba", f"progress=0.5 map={os.path.abspath(smoke_map)}",
                              "frei0r-mixer-vxfx-tx-mask").split())
if open("mask.rgba", "rb").read() != open("fixed.rgba", "rb").read():
    sys.exit("frei0r-mixer-vxfx-tx-mask with the smoke map: not tx_smoke's frames")
print("frei0r-mixer-vxfx-tx-mask, map=smoke.pgm: tx_smoke's frames")

try:
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstController", "1.0")
    from gi.repository import Gst, GstController
except (ImportError, ValueError) as error:
    skip(f"GStreamer's Python bindings are missing (python3-gi, gir1.2-gstreamer-1.0): {error}")

Gst.init(None)
animated = Gst.parse_launch(pipeline("animated.rgba"))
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

shares = white_shares("animated.rgba")
steps_up = all(b >= a for a, b in zip(shares, shares[1:]))
# The smoke's last field still shows the mean of both inputs where the
# last spots change over: nearly all of it is input 1.
if len(shares) != FRAMES or shares[0] != 0 or shares[-1] < 0.99 or not steps_up or \
        not any(0.1 < s < 0.9 for s in shares):
    sys.exit(f"progress animated 0 to 1: white shares {shares}, expected 0 rising to 1")
print("progress animated 0 to 1: input 1's share " + " ".join(f"{s:.0%}" for s in shares))
