#!/usr/bin/env bash
# End-to-end timings of `vxhost render`, with hyperfine.
#
# peers: two generated interlaced 720x576 4:2:2 Y4M clips of FRAMES frames
# (default 500, so 1000 fields) into one, against the closest FFmpeg xfade
# transitions and MLT's luma wipe, every program single-threaded, in one
# run. Prints, per operator, how many times faster vxhost is (above 1:
# vxhost is faster), and vxhost against FFmpeg merely reading both clips and
# writing one.
#
# threads: every operator with --threads 1, 2, 4 and 8 over 576i clips of
# FRAMES frames and 1080i clips of HD_FRAMES frames (default 100), in ROUNDS
# rounds (default 5) that each run every command once, so that whatever else
# loads the machine falls on every command alike. Prints the median seconds
# on one thread and each thread count's speed-up over it (the median of the
# rounds' ratios, and the least of them). LOAD=N keeps N busy loops running
# meanwhile. The machine's load average is printed before and after.
#
# Usage: bench/compare.sh [BUILD_DIR] [peers|threads|all]   (needs ffmpeg and
# hyperfine; melt optional)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tables=${2:-all}
vxhost=$build/bin/vxhost
frames=${FRAMES:-500}
hd_frames=${HD_FRAMES:-100}
runs=${RUNS:-3}
rounds=${ROUNDS:-5}
case $tables in peers | threads | all) ;; *) echo "compare: say peers, threads or all, not $tables" >&2; exit 2 ;; esac
for tool in ffmpeg hyperfine; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -x "$vxhost" ] || { echo "compare: no $vxhost (make build first)" >&2; exit 2; }
work=$(mktemp -d)
loaders=()
stop_load() { for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null || true; done; loaders=(); }
trap 'stop_load; rm -rf "$work"' EXIT
cd "$work"

transitions=(tx_rain tx_smoke tx_kleckse tx_pixels tx_across tx_stripin tx_falldown tx_whirl)
effects=(fx_earthquake fx_poweroff)

# An interlaced 4:2:2 clip of SIZE from an FFmpeg test source: the frames
# are written progressive, and the header then says top field first.
make_clip() {  # SOURCE SIZE FRAMES OUT
  ffmpeg -v error -f lavfi -i "$1=size=$2:rate=25" -frames:v "$3" -pix_fmt yuv422p \
    -f yuv4mpegpipe -y raw.y4m
  { printf 'YUV4MPEG2 W%s H%s F25:1 It A59:54 C422\n' "${2%x*}" "${2#*x}"
    tail -c +"$(($(head -1 raw.y4m | wc -c) + 1))" raw.y4m; } > "$4"
  rm raw.y4m
}

# vxhost rendering OPERATOR over the clips named by PREFIX on THREADS threads.
vx() {  # OPERATOR PREFIX THREADS
  local to=""
  [[ $1 == tx_* ]] && to="--to ${2}b.y4m"
  echo "$vxhost render $1 --from ${2}a.y4m $to --threads $3 --quiet -o - > /dev/null"
}

peers() {
  local seconds ff out
  seconds=$(python3 -c "print(f'{$frames / 25 - 0.04:.2f}')")
  ff="ffmpeg -v error -threads 1 -filter_threads 1 -filter_complex_threads 1 -i sd_a.y4m -i sd_b.y4m"
  out="-f yuv4mpegpipe -pix_fmt yuv422p -y /dev/null"
  xfade() { echo "$ff -filter_complex '[0][1]xfade=transition=$1:duration=$seconds:offset=0' $out"; }
  local commands=(
    "copy" "$ff -filter_complex '[1:v]nullsink' -map 0:v $out"
    "fade" "$(xfade fade)"
    "pixelize" "$(xfade pixelize)"
    "squeezeh" "$(xfade squeezeh)"
    "zoomin" "$(xfade zoomin)"
    "cropscale" "ffmpeg -v error -threads 1 -filter_threads 1 -i sd_a.y4m -vf 'crop=700:560:10:8,scale=720:576' $out"
  )
  if command -v melt >/dev/null; then
    commands+=("luma" "melt -silent -quiet sd_a.y4m sd_b.y4m -mix $((frames - 1)) -mixer luma -consumer avformat:/dev/null f=yuv4mpegpipe pix_fmt=yuv422p real_time=1 progressive=0 top_field_first=1 strict=-1")
  fi
  for op in "${transitions[@]}" "${effects[@]}"; do commands+=("$op" "$(vx "$op" sd_ 1)"); done
  local args=()
  for ((i = 0; i < ${#commands[@]}; i += 2)); do args+=(-n "${commands[i]}" "${commands[i + 1]}"); done
  hyperfine --style none --warmup 1 --runs "$runs" --export-json peers.json "${args[@]}" > /dev/null

  python3 - "$frames" <<'PY'
import json, sys
t = {r["command"]: r["mean"] for r in json.load(open("peers.json"))["results"]}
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
}

threads() {
  local commands=() args=()
  for size in sd hd; do
    for op in "${transitions[@]}" "${effects[@]}"; do
      for n in 1 2 4 8; do commands+=("$size $op $n" "$(vx "$op" "${size}_" "$n")"); done
    done
  done
  for ((i = 0; i < ${#commands[@]}; i += 2)); do args+=(-n "${commands[i]}" "${commands[i + 1]}"); done
  for ((i = 0; i < LOAD; ++i)); do
    (while :; do :; done) &
    loaders+=($!)
  done
  echo "before: $(uptime)"
  # The first round warms the page cache and is not counted.
  for ((round = 0; round <= rounds; ++round)); do
    hyperfine --style none --runs 1 --export-json "round$round.json" "${args[@]}" > /dev/null 2>&1
  done
  echo "after:  $(uptime)"
  stop_load

  python3 - "$frames" "$hd_frames" "$rounds" "$LOAD" <<'PY'
import json, statistics, sys
frames, hd_frames, rounds, load = (int(a) for a in sys.argv[1:])
times = {}
for r in range(1, rounds + 1):
    for result in json.load(open(f"round{r}.json"))["results"]:
        times.setdefault(result["command"], []).append(result["mean"])
sizes = {"sd": f"576i ({frames} frames of 720x576)", "hd": f"1080i ({hd_frames} frames of 1920x1080)"}
print(f"--threads N against --threads 1, {rounds} interleaved rounds, {load} busy loops beside;")
print("seconds: median on one thread; then the speed-up over one thread, median (least) of the rounds")
for size, what in sizes.items():
    print(f"\n{what}")
    print(f"{'operator':14} {'1 thread':>8}  " + "  ".join(f"{f'{n} threads':>13}" for n in (2, 4, 8)))
    ops = dict.fromkeys(c.split()[1] for c in times if c.startswith(size + " "))
    for op in ops:
        one = times[f"{size} {op} 1"]
        cells = []
        for n in (2, 4, 8):
            ratios = [a / b for a, b in zip(one, times[f"{size} {op} {n}"])]
            cells.append(f"{statistics.median(ratios):6.2f} ({min(ratios):4.2f})")
        print(f"{op:14} {statistics.median(one):8.3f}  " + "  ".join(cells))
PY
}

if [[ $tables != threads ]]; then
  make_clip testsrc2 720x576 "$frames" sd_a.y4m
  make_clip smptehdbars 720x576 "$frames" sd_b.y4m
  peers
fi
if [[ $tables != peers ]]; then
  [ -f sd_a.y4m ] || make_clip testsrc2 720x576 "$frames" sd_a.y4m
  [ -f sd_b.y4m ] || make_clip smptehdbars 720x576 "$frames" sd_b.y4m
  make_clip testsrc2 1920x1080 "$hd_frames" hd_a.y4m
  make_clip smptehdbars 1920x1080 "$hd_frames" hd_b.y4m
  LOAD=${LOAD:-0}
  [[ $tables == all ]] && echo
  threads
fi
