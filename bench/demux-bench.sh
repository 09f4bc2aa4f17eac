#!/usr/bin/env bash
# Demultiplexer speed and memory on a DVD-style MPEG-2 program stream of 1 GiB or more
# (mpeg2video with AC-3 in private stream 1), page cache warm:
#   camdrop-cli demux --quiet  against  cp  and  ffmpeg -c copy of the same two streams.
# The demultiplexer flushes its outputs to the disk before it ends and cp does not, so the
# ratio to "cp, then sync of the copy" is printed too; and the speed of the search over
# 256 MiB of junk before the first pack header.
# Runs the three ROUNDS times (default 5) in turn and prints the median of each ratio, and
# camdrop-cli's peak resident memory (by GNU time: a child of Python would inherit Python's
# peak). Not run by CI.
# Usage: bench/demux-bench.sh [WORK_FOLDER [ROUNDS]]   (default build/bench; needs ~3.5 GiB)
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-build/bench}
rounds=${2:-5}
mkdir -p "$work"
cmake --preset linux >/dev/null
cmake --build --preset linux -j 8 --target camdrop-cli >/dev/null
cli=$PWD/build/linux/bin/camdrop-cli

input=$work/big.mpg
if [ ! -f "$input" ]; then
  echo "Making the input (once)..."
  # One minute of D1 video at DVD rates, then looped by a plain remux to over 1 GiB.
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t 60 -c:v mpeg2video -b:v 8M -maxrate 9M -bufsize 1835k -g 15 \
    -c:a ac3 -b:a 448k -ac 2 -f dvd "$work/clip.mpg"
  ffmpeg -hide_banner -loglevel error -y -stream_loop 19 -i "$work/clip.mpg" \
    -map 0:v -map 0:a -c copy -f dvd "$input"
fi

python3 - "$input" "$work" "$cli" "$rounds" <<'PY'
import hashlib, os, statistics, subprocess, sys, tempfile, time
src, work, cli, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def run(cmd):
    # Dirty pages of the run before would slow this one's writes.
    subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    status = subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(cmd)}")
    return elapsed

def clean():
    for name in ("copy.mpg", "ff.m2v", "ff.ac3", "big.m2v", "big.ac3"):
        try: os.remove(os.path.join(work, name))
        except FileNotFoundError: pass

size = os.path.getsize(src)
subprocess.run(["cat", src], stdout=subprocess.DEVNULL, check=True)  # warm the cache
ffmpeg = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", src,
          "-map", "0:v", "-c", "copy", "-f", "mpeg2video", os.path.join(work, "ff.m2v"),
          "-map", "0:a", "-c", "copy", "-f", "ac3", os.path.join(work, "ff.ac3")]
demux = [cli, "demux", "--quiet", src]
def digest(name):
    h = hashlib.sha256()
    with open(os.path.join(work, name), "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()

# Each timed command starts from the same state: the input in the page cache and no
# output of any earlier command left (a gigabyte of another tool's fresh output makes the
# next writer pay for it).
to_cp, to_cp_sync, to_ff, same = [], [], [], True
for _ in range(rounds):
    clean()
    t_ff = run(ffmpeg)
    reference = (digest("ff.m2v"), digest("ff.ac3"))
    clean()
    t_cd = run(demux)
    same = same and (digest("big.m2v"), digest("big.ac3")) == reference
    clean()
    t_cp = run(["cp", src, os.path.join(work, "copy.mpg")])
    clean()
    t_cp_sync = run(["sh", "-c", 'cp "$0" "$1" && sync "$1"', src, os.path.join(work, "copy.mpg")])
    to_cp.append(t_cd / t_cp)
    to_cp_sync.append(t_cd / t_cp_sync)
    to_ff.append(t_cd / t_ff)
clean()
with tempfile.NamedTemporaryFile("r") as peak:
    run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + demux)
    rss = int(peak.read().split()[-1])  # KiB
print(f"input            {size / 2**30:.2f} GiB, {rounds} rounds")
print(f"demux / cp       {statistics.median(to_cp):6.2f}   median of {' '.join(f'{r:.2f}' for r in to_cp)} (target at most 1.5)")
print(f"demux / cp+sync  {statistics.median(to_cp_sync):6.2f}   median of {' '.join(f'{r:.2f}' for r in to_cp_sync)}")
print(f"demux / ffmpeg   {statistics.median(to_ff):6.2f}   median of {' '.join(f'{r:.2f}' for r in to_ff)} (target below 1)")
print(f"demux peak RSS   {rss / 1024:6.1f} MiB (target below 16)")
print(f"outputs equal ffmpeg's: {'yes' if same else 'NO'}")
clean()

# Junk (no pack start code in it) and then the first megabytes of the stream.
junky = os.path.join(work, "junky.mod")
with open(junky, "wb") as out, open(src, "rb") as stream:
    out.write(os.urandom(256 << 20).replace(b"\x00\x00\x01\xba", b"\x00\x00\x01\xbb"))
    out.write(stream.read(4 << 20))
scans = [run([cli, "demux", "--quiet", junky]) for _ in range(rounds)]
print(f"junk search      {256 / statistics.median(scans):6.0f} MiB/s median (target at least 1000)")
for name in ("junky.mod", "junky.m2v", "junky.ac3"):
    try: os.remove(os.path.join(work, name))
    except FileNotFoundError: pass
PY
