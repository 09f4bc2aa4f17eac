#!/usr/bin/env bash
# The whole copy job, verification included, against `cp -r` of the card followed by `sync`,
# on the same disk and in the same run. The card: two 1 GiB videos (MOV001 widescreen
# labelled 4:3, so it is repaired; MOV002 plain 4:3), each twenty seconds of DVD-rate video
# made by ffmpeg (720x480, 8 Mbit/s, a sequence header every 15 frames, AC-3) repeated, with
# MOV001's display extensions marked as the camcorder marks widescreen (see
# resources/sample-card/make-sample-card.sh), and fifty 3 MB stills. Before every timed
# command the copies of the round before are removed and the page cache is dropped (as
# root: /proc/sys/vm/drop_caches; otherwise the card's pages are dropped with
# posix_fadvise), so the card is read from the disk, and the disk is left to settle for a
# few seconds.
#
# Prints, over ROUNDS rounds (A B A B ...): the median of camdrop-cli copy / (cp -r + sync),
# camdrop-cli's peak resident memory, what of the card and of the copies it left in the page
# cache (fincore), and the bytes it had read from the disk (GNU time: the card once and the
# read-back make about 2 per byte copied), and, from one more run under
# strace, the bytes read from the card per byte copied: the sum of what read(), pread64(),
# readv() and copy_file_range() returned on descriptors open on the card's files (strace -y
# names them), per file and in all. Not run by CI.
# Usage: bench/offload-bench.sh [WORK_FOLDER [ROUNDS]]   (default build/bench; needs ~7 GiB)
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-build/bench}
rounds=${2:-5}
mkdir -p "$work"
cmake --preset linux >/dev/null
cmake --build --preset linux -j 8 --target camdrop-cli >/dev/null

python3 - "$PWD/build/linux/bin/camdrop-cli" "$(realpath "$work")" "$rounds" \
  "$PWD/resources/sample-card" <<'PY'
import os, re, shutil, statistics, subprocess, sys, tempfile, time
cli, work, rounds, sample = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
card = os.path.join(work, "offload-card")
GIB, STILL = 1 << 30, 3_000_000
SETTLE = 3  # seconds

def marked_widescreen(video):
    # display_horizontal_size of each sequence display extension (00 00 01 B5, id 2) set
    # to three quarters of the coded width.
    data = bytearray(video)
    i = data.find(b"\x00\x00\x01\xb5")
    while i >= 0:
        p = i + 4
        if data[p] >> 4 == 2:
            p += 4 if data[p] & 1 else 1
            width = 540
            data[p] = (width >> 6) & 0xFF
            data[p + 1] = ((width & 0x3F) << 2) | (data[p + 1] & 0x03)
        i = data.find(b"\x00\x00\x01\xb5", i + 4)
    return bytes(data)

def make_card():
    done = os.path.join(card, ".complete")
    if os.path.exists(done):
        return
    print("Making the card (once)...", flush=True)
    shutil.rmtree(card, ignore_errors=True)
    videos = os.path.join(card, "SD_VIDEO", "PRG001")
    stills = os.path.join(card, "DCIM", "100JVCSO")
    os.makedirs(videos)
    os.makedirs(stills)
    clip = os.path.join(work, "offload-clip.mpg")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "20",
                    "-c:v", "mpeg2video", "-b:v", "8M", "-maxrate", "9M", "-bufsize", "1835k",
                    "-g", "15", "-aspect", "4:3", "-seq_disp_ext", "always",
                    "-c:a", "ac3", "-b:a", "256k", "-f", "vob", clip], check=True)
    plain = open(clip, "rb").read()
    os.remove(clip)
    wide = marked_widescreen(plain)
    for name, data in (("MOV001.MOD", wide), ("MOV002.MOD", plain)):
        with open(os.path.join(videos, name), "wb") as out:
            while out.tell() < GIB:
                out.write(data)
            out.truncate(GIB)
    jpeg = open(os.path.join(sample, "still-a.jpg"), "rb").read()
    for i in range(1, 51):
        with open(os.path.join(stills, "PIC_%04d.JPG" % i), "wb") as out:
            out.write(jpeg + os.urandom(STILL - len(jpeg)))
    subprocess.run(["sync"], check=True)
    open(done, "w").close()

def card_files():
    for folder, _, names in os.walk(card):
        for name in names:
            if not name.startswith("."):
                yield os.path.join(folder, name)

def drop_caches():
    subprocess.run(["sync"], check=True)
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return
    except OSError:
        pass
    for path in card_files():
        fd = os.open(path, os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)

make_card()
card_bytes = sum(os.path.getsize(p) for p in card_files())
dest = os.path.join(work, "offload-dest")
dest_cp = os.path.join(work, "offload-cp")
config = tempfile.mkdtemp(prefix="camdrop-bench-config-")
env = dict(os.environ, XDG_CONFIG_HOME=config)
camdrop = [cli, "copy", "--card", card, "--to", dest, "--overwrite"]
copy_and_sync = ["sh", "-c", 'cp -r "$0" "$1" && sync', card, dest_cp]
memory_file = os.path.join(work, "offload-memory.txt")

def prepare():
    shutil.rmtree(dest, ignore_errors=True)
    shutil.rmtree(dest_cp, ignore_errors=True)
    os.makedirs(dest)
    drop_caches()
    # The disk finishes what the command before left it (the removed copies' discards, its
    # own write-back) before the next one is timed.
    time.sleep(SETTLE)

def timed(cmd, wrap=()):
    prepare()
    start = time.perf_counter()
    status = subprocess.run(list(wrap) + cmd, env=env, stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return elapsed

def cached_bytes(folder):
    # What of the files under `folder` the page cache holds (util-linux's fincore).
    paths = [os.path.join(d, n) for d, _, names in os.walk(folder) for n in names]
    out = subprocess.run(["fincore", "-b", "-n", "-o", "RES"] + paths, check=True,
                         capture_output=True, text=True).stdout
    return sum(int(line) for line in out.split())

ratios, ours, theirs, peaks, disk_reads, cached = [], [], [], [], [], []
for r in range(rounds):
    a = timed(camdrop, ["/usr/bin/time", "-f", "%M %I", "-o", memory_file])
    peak, inputs = open(memory_file).read().split()[-2:]
    peaks.append(int(peak))
    disk_reads.append(int(inputs) * 512)
    cached.append((cached_bytes(card), cached_bytes(dest)))
    b = timed(copy_and_sync)
    ours.append(a); theirs.append(b); ratios.append(a / b)
    print(f"round {r + 1}: camdrop-cli copy {a:.2f} s, cp -r + sync {b:.2f} s, ratio {a / b:.2f}",
          flush=True)

print(f"card: {card_bytes / 1e9:.2f} GB in {len(list(card_files()))} files")
print(f"whole job / (cp -r + sync): median {statistics.median(ratios):.2f} "
      f"(min {min(ratios):.2f}, max {max(ratios):.2f}); target at most 1.5")
print(f"medians: camdrop-cli copy {statistics.median(ours):.2f} s, "
      f"cp -r + sync {statistics.median(theirs):.2f} s")
print(f"peak resident memory of camdrop-cli copy: median {statistics.median(peaks) / 1024:.1f} MiB "
      f"(max {max(peaks) / 1024:.1f}); target at most 32 MiB")

# The card's reads and the read-back both come from the disk: about 2 bytes per byte copied.
print(f"read from the disk by camdrop-cli copy (GNU time's file system inputs): "
      f"{statistics.median(disk_reads) / card_bytes:.2f} bytes per byte copied")

# The card's pages and the read-back's leave the cache as they go: a job that left them
# would push out other programs' pages, and a cache full of them slows the read-back.
left_card, left_copies = (statistics.median(c[i] for c in cached) / 2**20 for i in (0, 1))
print(f"left in the page cache after camdrop-cli copy: median {left_card:.0f} MiB of the card, "
      f"{left_copies:.0f} MiB of the copies")

# One more run under strace: what each card file's descriptors gave back.
prepare()
trace = os.path.join(work, "offload-strace.txt")
subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace,
                "-e", "trace=read,pread64,readv,preadv,preadv2,copy_file_range,sendfile,splice"]
               + camdrop, env=env, stdout=subprocess.DEVNULL, check=True)
call = re.compile(r"^(\d+)\s+(\w+)\(\d+<([^>]*)>")
resumed = re.compile(r"^(\d+)\s+<\.\.\. (\w+) resumed>")
result = re.compile(r"=\s+(\d+)\s*(?:<.*>)?\s*$")
pending, read_by_file = {}, {}
for line in open(trace):
    m = call.match(line)
    if m:
        pid, path = m.group(1), m.group(3)
        if line.rstrip().endswith("<unfinished ...>"):
            pending[pid] = path
            continue
    else:
        m = resumed.match(line)
        if not m:
            continue
        path = pending.pop(m.group(1), "")
    n = result.search(line)
    if n and path.startswith(card + "/"):
        read_by_file[path] = read_by_file.get(path, 0) + int(n.group(1))
total_read = sum(read_by_file.values())
for path in sorted(read_by_file):
    size = os.path.getsize(path)
    if not path.endswith(".JPG"):
        print(f"  {os.path.relpath(path, card)}: {read_by_file[path] / size:.4f} bytes read per byte")
stills = [p for p in read_by_file if p.endswith(".JPG")]
if stills:
    per = sum(read_by_file[p] for p in stills) / sum(os.path.getsize(p) for p in stills)
    print(f"  {len(stills)} stills: {per:.4f} bytes read per byte")
print(f"bytes read from the card per byte copied: {total_read / card_bytes:.4f}")
shutil.rmtree(dest, ignore_errors=True)
shutil.rmtree(config, ignore_errors=True)
PY
