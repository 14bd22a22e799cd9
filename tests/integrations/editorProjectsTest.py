"""Projects as the editors save them, rendered by melt with the MLT module
from the build tree: a Kdenlive project with a vxfx composition between two
tracks, one with a vxfx effect on a clip, and a Shotcut project with
fx_earthquake on a clip. Over the composition or effect the frames are, field
for field, what vxhost renders from the same frames; around it they are the
clips untouched.
Usage: editorProjectsTest.py BUILD_DIR"""

import os
import sys

from hostPrograms import (expect_build_plugins, expect_frames, melt_environment, need,
                          pattern_clip, read_clip, run, work_folder)

build = os.path.abspath(sys.argv[1])
melt = need("melt", "melt")
vxhost = os.path.join(build, "bin", "vxhost")
env = melt_environment(build)
os.chdir(work_folder())

WIDTH, HEIGHT, FRAMES = 128, 96, 10
PROFILE = (f'<profile description="vxfx test" width="{WIDTH}" height="{HEIGHT}" progressive="0" '
           'sample_aspect_num="1" sample_aspect_den="1" display_aspect_num="4" '
           'display_aspect_den="3" frame_rate_num="25" frame_rate_den="1" colorspace="601"/>')
clip_a = pattern_clip(WIDTH, HEIGHT, FRAMES, seed=1)
clip_b = pattern_clip(WIDTH, HEIGHT, FRAMES, seed=2)
clip_a.write("a.y4m")
clip_b.write("b.y4m")
CONSUMER = ["f=yuv4mpegpipe", "pix_fmt=yuv422p", "progressive=0", "top_field_first=1",
            "field_order=tt"]


def melt_render(name, project):
    with open(name, "w") as out:
        out.write(project)
    # Each project must run on the build's module, never an installed one.
    expect_build_plugins(build, [melt, "-silent", name, "-consumer", f"avformat:{name}.y4m"] + CONSUMER,
                         env, "libmltvxfx.so")
    return read_clip(f"{name}.y4m")


def vxhost_render(name, operator, inputs, options):
    command = [vxhost, "render", operator, "-o", f"{name}.ref.y4m", "--quiet"] + options
    for flag, clip in zip(("--from", "--to"), inputs):
        clip.write(f"{name}{flag}.y4m")
        command += [flag, f"{name}{flag}.y4m"]
    run(command, env=env)
    return read_clip(f"{name}.ref.y4m")


def producer(name, path):
    return (f'<producer id="{name}" in="0" out="{FRAMES - 1}">'
            f'<property name="resource">{path}</property>'
            '<property name="mlt_service">avformat</property>'
            '<property name="kdenlive:id">2</property></producer>')


def track_compositing(track):
    """The transition Kdenlive adds to composite a video track over those
    below it."""
    return (f'<transition id="transition{track}"><property name="a_track">0</property>'
            f'<property name="b_track">{track}</property><property name="compositing">0</property>'
            '<property name="distort">0</property><property name="rotate_center">0</property>'
            '<property name="mlt_service">qtblend</property><property name="always_active">1</property>'
            '<property name="internal_added">237</property></transition>')


def kdenlive_project(v1_entries, v2_entries, compositions):
    """A Kdenlive 22.12 timeline: the black track, each video track a tractor
    of two playlists (the second for same-track mixes), the compositions in
    the main tractor after the tracks, then Kdenlive's own compositing of
    each track."""
    tracks = ""
    for i, entries in enumerate((v1_entries, v2_entries)):
        tracks += (f'<playlist id="playlist{2 * i}">{entries}</playlist>'
                   f'<playlist id="playlist{2 * i + 1}"/>'
                   f'<tractor id="tractor{i}" in="0" out="{FRAMES - 1}">'
                   '<property name="kdenlive:trackheight">67</property>'
                   f'<track hide="audio" producer="playlist{2 * i}"/>'
                   f'<track hide="audio" producer="playlist{2 * i + 1}"/></tractor>')
    return f"""<?xml version='1.0' encoding='utf-8'?>
<mlt LC_NUMERIC="C" version="7.12.0" title="Anonymous Submission">
 {PROFILE}
 {producer("producer0", "a.y4m")}
 {producer("producer1", "b.y4m")}
 <producer id="black_track" in="0" out="{FRAMES - 1}">
  <property name="length">2147483647</property><property name="eof">continue</property>
  <property name="resource">black</property><property name="mlt_service">color</property>
  <property name="kdenlive:playlistid">black_track</property>
 </producer>
 {tracks}
 <tractor id="tractor2" global_feed="1" in="0" out="{FRAMES - 1}">
  <property name="kdenlive:projectTractor">1</property>
  <track producer="black_track"/>
  <track producer="tractor0"/>
  <track producer="tractor1"/>
  {compositions}
  {track_compositing(1)}
  {track_compositing(2)}
 </tractor>
</mlt>
"""


# A composition between V1 (input 0) and V2 (input 1) over frames 3..6: V1
# holds a's frames 0..6, V2 is empty up to frame 3 and then holds b's 0..6.
FIRST, LAST = 3, 6
composition = kdenlive_project(
    f'<entry producer="producer0" in="0" out="{LAST}"><property name="kdenlive:id">2</property>'
    '</entry>',
    f'<blank length="{FIRST}"/><entry producer="producer1" in="0" out="{FRAMES - 1 - FIRST}">'
    '<property name="kdenlive:id">3</property></entry>',
    f'<transition id="composition0" in="{FIRST}" out="{LAST}">'
    '<property name="a_track">1</property><property name="b_track">2</property>'
    '<property name="mlt_service">vxfx.tx_across</property>'
    '<property name="kdenlive_id">vxfx.tx_across</property>'
    '<property name="direction">top-right</property>'
    '<property name="internal_added">0</property></transition>')
out = melt_render("composition.kdenlive", composition)
count = LAST - FIRST + 1
reference = vxhost_render("composition", "tx_across",
                          [clip_a.cut(FIRST, count), clip_b.cut(0, count)],
                          ["--param", "direction=top-right"])
expect_frames("composition before", out.frames[:FIRST], clip_a.frames[:FIRST])
expect_frames("composition", out.frames[FIRST:LAST + 1], reference.frames)
expect_frames("composition after", out.frames[LAST + 1:], clip_b.frames[count:FRAMES - FIRST])
print(f"Kdenlive composition: frames {FIRST}..{LAST} as vxhost renders them, tracks untouched "
      "around them")

# An effect on a clip of V1 that shows a's frames 2..7 between two clips of
# the rest of a, saved as Kdenlive 22.12 saves a clip's effect: every
# parameter, and no in or out point (the effect spans its clip).
FIRST, LAST = 2, 7
effect = kdenlive_project(
    f'<entry producer="producer0" in="0" out="{FIRST - 1}"/>'
    f'<entry producer="producer0" in="{FIRST}" out="{LAST}">'
    '<property name="kdenlive:id">2</property><filter id="filter0">'
    '<property name="shake-x">9</property><property name="shake-y">5</property>'
    '<property name="shake-zoom">5</property><property name="ramp-percent">40</property>'
    '<property name="seed">5</property>'
    '<property name="mlt_service">vxfx.fx_earthquake</property>'
    '<property name="kdenlive_id">vxfx.fx_earthquake</property>'
    '<property name="kdenlive:collapsed">0</property></filter></entry>'
    f'<entry producer="producer0" in="{LAST + 1}" out="{FRAMES - 1}"/>', "", "")
out = melt_render("effect.kdenlive", effect)
reference = vxhost_render("effect", "fx_earthquake", [clip_a.cut(FIRST, LAST - FIRST + 1)],
                          ["--seed", "5", "--param", "shake-x=9", "--param", "ramp-percent=40"])
expect_frames("effect before", out.frames[:FIRST], clip_a.frames[:FIRST])
expect_frames("effect", out.frames[FIRST:LAST + 1], reference.frames)
expect_frames("effect after", out.frames[LAST + 1:], clip_a.frames[LAST + 1:])
print(f"Kdenlive effect: frames {FIRST}..{LAST} as vxhost renders them, the clip untouched "
      "around them")

# Shotcut: a filter on a clip with its own in and out points, the track over
# the background with its blending switched off, as Shotcut keeps the
# lowest video track.
shotcut = f"""<?xml version="1.0" standalone="no"?>
<mlt LC_NUMERIC="C" version="7.12.0" title="Shotcut version 22.12.21" producer="main_bin">
  {PROFILE}
  <playlist id="main_bin"><property name="xml_retain">1</property></playlist>
  <producer id="black" in="0" out="{FRAMES - 1}">
    <property name="length">{FRAMES}</property><property name="eof">pause</property>
    <property name="resource">0</property><property name="mlt_service">color</property>
  </producer>
  <playlist id="background"><entry producer="black" in="0" out="{FRAMES - 1}"/></playlist>
  <chain id="chain0" out="{FRAMES - 1}">
    <property name="resource">a.y4m</property>
    <property name="mlt_service">avformat</property>
    <filter id="filter0" in="{FIRST}" out="{LAST}">
      <property name="mlt_service">vxfx.fx_earthquake</property>
      <property name="shotcut:filter">vxfx_fx_earthquake</property>
      <property name="shake-x">9</property><property name="shake-y">5</property>
      <property name="shake-zoom">5</property><property name="ramp-percent">40</property>
      <property name="seed">5</property>
    </filter>
  </chain>
  <playlist id="playlist0">
    <property name="shotcut:video">1</property><property name="shotcut:name">V1</property>
    <entry producer="chain0" in="0" out="{FRAMES - 1}"/>
  </playlist>
  <tractor id="tractor0" title="Shotcut version 22.12.21" in="0" out="{FRAMES - 1}">
    <property name="shotcut">1</property>
    <track producer="background"/>
    <track producer="playlist0"/>
    <transition id="transition0">
      <property name="a_track">0</property><property name="b_track">1</property>
      <property name="mlt_service">mix</property><property name="always_active">1</property>
      <property name="sum">1</property>
    </transition>
    <transition id="transition1">
      <property name="a_track">0</property><property name="b_track">1</property>
      <property name="version">0.9</property><property name="mlt_service">frei0r.cairoblend</property>
      <property name="disable">1</property>
    </transition>
  </tractor>
</mlt>
"""
out = melt_render("earthquake.mlt", shotcut)
expect_frames("Shotcut effect before", out.frames[:FIRST], clip_a.frames[:FIRST])
expect_frames("Shotcut effect", out.frames[FIRST:LAST + 1], reference.frames)
expect_frames("Shotcut effect after", out.frames[LAST + 1:], clip_a.frames[LAST + 1:])
print(f"Shotcut project: fx_earthquake over frames {FIRST}..{LAST} as vxhost renders it")
