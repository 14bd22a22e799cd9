#!/usr/bin/env bash
# End-to-end comparison of `vxhost render` with the closest FFmpeg xfade
# transitions and MLT's luma wipe: two generated interlaced 720x576 4:2:2
# Y4M clips of FRAMES frames (default 500, so 1000 fields) into one, every
# program single-threaded, timed with hyperfine in one run. Prints, per
# operator, how many times faster vxhost is (above 1: vxhost is faster), and
# vxhost against FFmpeg merely reading both clips and writing one.
#
# Usage: bench/compare.sh [BUILD_DIR]   (needs ffmpeg and hyperfine; melt optional)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
vxhost=$build/bin/vxhost
frames=${FRAMES:-500}
runs=${RUNS:-3}
for tool in ffmpeg hyperfine; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -x "$vxhost" ] || { echo "compare: no $vxhost (make build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# An interlaced 4:2:2 clip from an FFmpeg test source: the frames are
# written progressive, and the header then says top field first.
make_clip() {
  ffmpeg -v error -f lavfi -i "$1=size=720x576:rate=25" -frames:v "$frames" -pix_fmt yuv422p \
    -f yuv4mpegpipe -y raw.y4m
  { printf 'YUV4MPEG2 W720 H576 F25:1 It A59:54 C422\n'; tail -c +"$(($(head -1 raw.y4m | wc -c) + 1))" raw.y4m; } > "$2"
  rm raw.y4m
}
make_clip testsrc2 a.y4m
make_clip smptehdbars b.y4m

seconds=$(python3 -c "print(f'{$frames / 25 - 0.04:.2f}')")
ff="ffmpeg -v error -threads 1 -filter_threads 1 -filter_complex_threads 1 -i a.y4m -i b.y4m"
out="-f yuv4mpegpipe -pix_fmt yuv422p -y /dev/null"
xfade() { echo "$ff -filter_complex '[0][1]xfade=transition=$1:duration=$seconds:offset=0' $out"; }
vx() { echo "$vxhost render $1 --from a.y4m $2 --threads 1 --quiet -o - > /dev/null"; }

commands=(
  "copy" "$ff -filter_complex '[1:v]nullsink' -map 0:v $out"
  "fade" "$(xfade fade)"
  "pixelize" "$(xfade pixelize)"
  "squeezeh" "$(xfade squeezeh)"
  "zoomin" "$(xfade zoomin)"
  "cropscale" "ffmpeg -v error -threads 1 -filter_threads 1 -i a.y4m -vf 'crop=700:560:10:8,scale=720:576' $out"
)
if command -v melt >/dev/null; then
  commands+=("luma" "melt -silent -quiet a.y4m b.y4m -mix $((frames - 1)) -mixer luma -consumer avformat:/dev/null f=yuv4mpegpipe pix_fmt=yuv422p real_time=1 progressive=0 top_field_first=1 strict=-1")
fi
for op in tx_rain tx_smoke tx_kleckse tx_pixels tx_across tx_stripin tx_falldown tx_whirl; do
  commands+=("$op" "$(vx "$op" "--to b.y4m")")
done
for op in fx_earthquake fx_poweroff; do commands+=("$op" "$(vx "$op" "")"); done

args=()
for ((i = 0; i < ${#commands[@]}; i += 2)); do args+=(-n "${commands[i]}" "${commands[i + 1]}"); done
hyperfine --style none --warmup 1 --runs "$runs" --export-json times.json "${args[@]}" > /dev/null

python3 - "$frames" <<'PY'
import json, sys
t = {r["command"]: r["mean"] for r in json.load(open("times.json"))["results"]}
print(f"{int(sys.argv[1])} interlaced 720x576 4:2:2 frames, single thread, mean of the runs")
print(f"{'vxhost':14} {'seconds':>8}  times faster than")
peers = {"tx_rain": ["fade", "luma"], "tx_smoke": ["fade", "luma"], "tx_kleckse": ["fade", "luma"],
         "tx_pixels": ["pixelize"], "tx_across": ["squeezeh"], "tx_stripin": ["zoomin"],
         "tx_falldown": ["zoomin"], "tx_whirl": ["zoomin"], "fx_earthquake": ["cropscale"],
         "fx_poweroff": ["cropscale"]}
for op, names in peers.items():
    vs = "  ".join(f"{n} {t[n] / t[op]:.2f}" for n in names if n in t)
    print(f"{op:14} {t[op]:8.3f}  {vs}  (ffmpeg copying: {t['copy'] / t[op]:.2f})")
print(f"ffmpeg reading two clips and writing one: {t['copy']:.3f} s")
PY
