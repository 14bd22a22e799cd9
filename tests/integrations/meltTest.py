"""melt with the MLT module from the build tree (and only the build's, never
an installed vxfx): a transition between two interlaced 4:2:2 clips, a
parameterised one and an effect give, field for field, the bytes vxhost
renders from the same frames, the frames around them are the clips
untouched, and MLT's frame threads (real_time=-4) change nothing. A
progressive project whose transition carries an empty `progressive` (as
editors save it) renders whole frames. Misspelt properties and bad values
are reported as such. Then the README's edit: two clips with sound, a
transition, mp4.
Usage: meltTest.py BUILD_DIR"""

import os
import subprocess
import sys

from hostPrograms import expect_build_plugins, expect_frames, need, read_clip, run
from meltRendering import CONSUMER, FRAMES, MIX, MeltRendering

build = os.path.abspath(sys.argv[1])
rendering = MeltRendering(build)
melt, env, clip_a, clip_b = rendering.melt, rendering.env, rendering.clip_a, rendering.clip_b
melt_render, vxhost_render = rendering.melt_render, rendering.vxhost_render
check_mix = rendering.check_mix


# The metadata melt reads is the build's own folder, not a link to another.
metadata = os.path.join(build, "mlt", "data", "vxfx")
if os.path.islink(metadata) or not os.path.isfile(os.path.join(metadata, "vxfx.tx_across.yml")):
    sys.exit(f"{metadata} is not the build's own metadata folder")
query = expect_build_plugins(build, [melt, "-query", "transition=vxfx.tx_across"], env,
                             "libmltvxfx.so").stdout.decode()
for word in ("identifier: direction", "- top-right", "identifier: seed"):
    if word not in query:
        sys.exit(f"melt -query transition=vxfx.tx_across does not list '{word}':\n{query}")

smoke = check_mix("tx_smoke", ["vxfx.tx_smoke"], [])
threaded = check_mix("tx_smoke real_time=-4", ["vxfx.tx_smoke"], [], threads=-4)
expect_frames("tx_smoke real_time=-4 against one thread", threaded.frames, smoke.frames)
check_mix("tx_across direction=top-right", ["vxfx.tx_across", "direction=top-right"],
          ["--param", "direction=top-right"], threads=-4)

# An effect drawing random numbers in every field, rendered on four threads.
first, last = 2, 7
for threads in (None, -4):
    name = f"fx_earthquake real_time={threads or 1}"
    out = melt_render(name, ["a.y4m", "-attach", "vxfx.fx_earthquake", f"in={first}",
                             f"out={last}", "seed=5", "shake-x=9"], threads)
    reference = vxhost_render(name, "fx_earthquake", [clip_a.cut(first, last - first + 1)],
                              ["--seed", "5", "--param", "shake-x=9"])
    expect_frames(name + " before", out.frames[:first], clip_a.frames[:first])
    expect_frames(name, out.frames[first:last + 1], reference.frames)
    expect_frames(name + " after", out.frames[last + 1:], clip_a.frames[last + 1:])
    print(f"{name}: fields {first * 2}..{last * 2 + 1} of the clip as vxhost renders them")

# The same effect played twice (a clip placed twice in a playlist, as after
# seeking back): its fields are rendered again and come out the same.
with open("twice.mlt", "w") as xml:
    xml.write(f"""<mlt>
  <producer id="a"><property name="resource">a.y4m</property>
    <filter mlt_service="vxfx.fx_earthquake" in="{first}" out="{last}">
      <property name="seed">5</property><property name="shake-x">9</property>
    </filter>
  </producer>
  <playlist id="twice">
    <entry producer="a" in="0" out="{FRAMES - 1}"/><entry producer="a" in="0" out="{FRAMES - 1}"/>
  </playlist>
</mlt>
""")
out = melt_render("twice", ["twice.mlt"])
expect_frames("fx_earthquake played twice", out.frames[FRAMES + first:FRAMES + last + 1],
              reference.frames)
print("fx_earthquake played twice: the second time gives the fields of the first")

# A progressive project as an editor saves it: two tracks, a composition
# between them whose `progressive` is empty, which leaves the scan to the
# frames and the profile, so the transition renders whole frames.
with open("progressive", "w") as profile:
    profile.write(open("profile").read().replace("progressive=0", "progressive=1"))
clip_a.header[4] = clip_b.header[4] = "Ip"
clip_a.write("a_p.y4m")
clip_b.write("b_p.y4m")
START = FRAMES - MIX
with open("progressive.mlt", "w") as xml:
    xml.write(f"""<mlt>
  <producer id="a"><property name="resource">a_p.y4m</property></producer>
  <producer id="b"><property name="resource">b_p.y4m</property></producer>
  <playlist id="track0"><entry producer="a" in="0" out="{FRAMES - 1}"/></playlist>
  <playlist id="track1"><blank length="{START}"/><entry producer="b" in="0" out="{FRAMES - 1}"/></playlist>
  <tractor id="timeline">
    <track producer="track0"/><track producer="track1"/>
    <transition id="composition" in="{START}" out="{FRAMES - 1}">
      <property name="a_track">0</property><property name="b_track">1</property>
      <property name="mlt_service">vxfx.tx_smoke</property>
      <property name="progressive"/>
      <property name="kdenlive_id">vxfx.tx_smoke</property>
      <property name="internal_added">237</property><property name="always_active">1</property>
      <property name="force_track">0</property><property name="kdenlive:collapsed">0</property>
    </transition>
  </tractor>
</mlt>
""")
result = run([melt, "-profile", "progressive", "progressive.mlt", "-consumer",
              "avformat:progressive.y4m", "f=yuv4mpegpipe", "pix_fmt=yuv422p", "progressive=1"],
             env=env)
if b"unknown property" in result.stderr:
    sys.exit(f"an editor's properties were taken for misspelt ones: {result.stderr[-600:]!r}")
out = read_clip("progressive.y4m")
reference = vxhost_render("progressive", "tx_smoke",
                          [clip_a.cut(START, MIX), clip_b.cut(0, MIX)], [])
expect_frames("progressive before", out.frames[:START], clip_a.frames[:START])
expect_frames("progressive transition", out.frames[START:FRAMES], reference.frames)
expect_frames("progressive after", out.frames[FRAMES:], clip_b.frames[MIX:])
print(f"progressive project, progressive empty: {MIX} whole frames as vxhost renders them")

# What melt says of a misspelt property and of a bad value: one line each,
# naming the property (with the nearest right name) or what the frames get.
MIXED = ["a.y4m", f"out={FRAMES - 1}", "b.y4m", "-mix", str(MIX), "-mixer"]
MESSAGES = [
    (MIXED + ["vxfx.tx_across", "dirction=top-right"],
     "unknown property 'dirction' is ignored; did you mean direction?"),
    (MIXED + ["vxfx.tx_across", "Seed=4"], "unknown property 'Seed' is ignored; did you mean seed?"),
    (MIXED + ["vxfx.tx_smoke", "colour=red"], "unknown property 'colour' is ignored\n"),
    (MIXED + ["vxfx.tx_across", "direction=sideways"],
     "; the transition passes input 0 (track a) through unchanged\n"),
    (["a.y4m", "-attach", "vxfx.fx_poweroff", "seed=-3"],
     "seed takes a whole number 0 to 2147483647, not '-3'; the effect passes its input through "
     "unchanged\n"),
]
for service, expected in MESSAGES:
    result = run([melt, "-profile", "profile"] + service + ["-consumer", "avformat:said.y4m"] +
                 CONSUMER, env=env)
    said = [line for line in result.stderr.decode().splitlines(keepends=True) if "vxfx" in line]
    if len(said) != 1 or expected not in said[0]:
        sys.exit(f"melt {' '.join(service)}: said {said}, expected one line with {expected!r}")
print("misspelt properties and bad values: one line each, saying what melt does")

# A property's control bytes come out escaped in the module's messages,
# whether the library or the module quotes it.
HOSTILE = "\x1b]0;owned\x07"
for prop in (f"shake-x={HOSTILE}", f"seed={HOSTILE}"):
    result = subprocess.run([melt, "-profile", "profile", "a.y4m", "-attach", "vxfx.fx_earthquake",
                             prop, "-consumer", "avformat:hostile.y4m"] + CONSUMER, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if b"\x1b" in result.stderr or b"'\\x1b]0;owned\\x07'" not in result.stderr:
        sys.exit(f"melt with {prop!r}: no escaped message: {result.stderr[-600:]!r}")
print("hostile properties: their control bytes come out escaped")

# The README's edit, where ffmpeg can make clips with sound to edit.
ffmpeg = need("ffmpeg", "ffmpeg")
for name, source, tone in (("outgoing", "testsrc2", 440), ("incoming", "smptebars", 660)):
    run([ffmpeg, "-v", "error", "-f", "lavfi", "-i", f"{source}=size=320x240:rate=25",
         "-f", "lavfi", "-i", f"sine=frequency={tone}:sample_rate=48000", "-t", "3",
         "-pix_fmt", "yuv420p", "-c:v", "libx264", "-c:a", "aac", f"{name}.mp4"])
run([melt, "-silent", "outgoing.mp4", "out=74", "incoming.mp4", "-mix", "25",
     "-mixer", "vxfx.tx_smoke", "-mixer", "mix:-1",
     "-consumer", "avformat:edit.mp4", "vcodec=libx264", "acodec=aac"], env=env)
streams = run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,nb_frames",
               "-of", "csv=p=0", "edit.mp4"]).stdout.decode().split()
video = [s for s in streams if s.startswith("video")]
if not video or not any(s.startswith("audio") for s in streams):
    sys.exit(f"the edit has no video or no sound: {streams}")
if int(video[0].split(",")[1]) != 75 + 75 - 25:
    sys.exit(f"the edit has {video[0]} video frames, expected 125")
print("edit.mp4: video of 125 frames with sound")
