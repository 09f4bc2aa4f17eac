#!/usr/bin/env bash
# The copy job from the Linux window with the list's pictures being made (Thumbnails on, the
# job started while a picture is in progress) against the same job without pictures, in
# pairs (on off on off ...). The card: four videos of VIDEO_MIB MiB each (the sample card's
# 4:3 clip repeated) and forty 8-megapixel JPEG stills made by ffmpeg, so that each picture
# is real decoding work. Every run starts with an empty thumbnail cache. Prints each pair, the
# median ratio of the jobs' times (on / off; the target: 1.00 within noise) and the median
# ratio of the whole runs. Not run by CI.
# Usage: bench/thumbnails-bench.sh [WORK_FOLDER [PAIRS [VIDEO_MIB]]]
#   defaults: build/bench, 9 pairs, 256 MiB (needs about 2.5 GiB free)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(realpath -m "${1:-build/bench}")
pairs=${2:-9}
video_mib=${3:-256}
mkdir -p "$work"
cmake --preset linux >/dev/null
cmake --build --preset linux -j 6 --target camdrop_thumbnails_bench >/dev/null
bench=$PWD/build/linux/bin/camdrop_thumbnails_bench

card=$work/thumbnails-card-$video_mib
if [ ! -e "$card/.complete" ]; then
  echo "Making the card (once)..."
  rm -rf "$card"
  mkdir -p "$card/SD_VIDEO/PRG001" "$card/DCIM/100JVCGR"
  # The clip repeated to about a MiB, then that to the video's size.
  chunk=$work/thumbnails-chunk.mod
  : >"$chunk"
  for _ in $(seq 35); do cat resources/sample-card/plain-4x3.mod >>"$chunk"; done
  for i in 1 2 3 4; do
    out=$card/SD_VIDEO/PRG001/MOV00$i.MOD
    for _ in $(seq "$video_mib"); do cat "$chunk"; done >"$out"
  done
  rm -f "$chunk"
  for i in $(seq -w 1 40); do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=3264x2448" \
      -vf "hue=h=$((10#$i * 9))" -frames:v 1 -q:v 2 "$card/DCIM/100JVCGR/PIC_00$i.JPG"
  done
  touch "$card/.complete"
fi

export XDG_CONFIG_HOME=$work/thumbnails-config
python3 - "$bench" "$card" "$work" "$pairs" <<'PY'
import statistics, subprocess, sys, time
bench, card, work, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def run(mode):
    start = time.perf_counter()
    out = subprocess.run([bench, mode, card, work], check=True, capture_output=True, text=True)
    whole = time.perf_counter() - start
    fields = out.stdout.split()
    return float(fields[fields.index("job") + 1]), int(fields[fields.index("decodes") + 1]), whole

run("on"); run("off")  # warm-up: the card in the page cache for both
jobs, wholes = [], []
for i in range(pairs):
    on_job, decodes, on_whole = run("on")
    off_job, _, off_whole = run("off")
    jobs.append(on_job / off_job)
    wholes.append(on_whole / off_whole)
    print(f"pair {i + 1}: job with pictures {on_job:.3f} s ({decodes} decoded before and "
          f"after it), without {off_job:.3f} s, ratio {on_job / off_job:.3f}", flush=True)
print(f"job with pictures / without: median {statistics.median(jobs):.3f} "
      f"(min {min(jobs):.3f}, max {max(jobs):.3f}); target 1.00 within noise")
print(f"whole run with pictures / without: median {statistics.median(wholes):.3f} "
      f"(min {min(wholes):.3f}, max {max(wholes):.3f})")
PY
