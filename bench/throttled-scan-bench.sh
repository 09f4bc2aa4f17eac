#!/usr/bin/env bash
# The list of a card of 1 GiB widescreen clips read through a slow card reader, and the copy
# job of such clips. Needs root: the card is a file system image on a loop device, and the
# scan runs in a cgroup that holds the reads from that device to RATE bytes a second (cgroup
# v2 io.max where the io controller is on, else the v1 blkio throttle).
#
# The card holds CLIPS clips of 1 GiB without sequence display extensions, as widescreen
# camcorders make them, which the scan can't settle from their start (card A), and the same
# clips each with a display extension after its headers, which the scan settles from the
# first block (card B). Before every timed run the page cache is dropped.
#
# Prints, over RUNS runs: the median time of `camdrop-cli scan --card A` through the
# throttle, per clip (target: under a second), with the bytes it read; then, unthrottled,
# in pairs, `camdrop-cli copy` of card A (the copy tests each clip whole as it reads it)
# against card B (the copy takes the scan's verdict, as it always did), and their median
# ratio (target: 1, the job's time unchanged; the test's work goes to a thread of its own). BEFORE=path/to/camdrop-cli also times one
# scan of card A by that program (an earlier build, say) through the throttle.
# Usage: bench/throttled-scan-bench.sh [FOLDER [CLIPS [RUNS [RATE]]]]
#   defaults: /var/tmp, 2 clips, 5 runs, 20000000 (20 MB/s); needs 2 x CLIPS GiB in FOLDER.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-/var/tmp}
clips=${2:-2}
runs=${3:-5}
rate=${4:-20000000}
if [ "$(id -u)" != 0 ]; then
  echo "throttled-scan-bench: needs root (a loop device, a cgroup, dropping the page cache)" >&2
  exit 2
fi

cmake --preset linux >/dev/null
cmake --build --preset linux --target camdrop_bench -j 2 >/dev/null
# The program as the Debian package has it.
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target camdrop-cli -j 2 >/dev/null
cli=build/linux-release/bin/camdrop-cli
bench=build/linux/bin/camdrop_bench

image=$folder/camdrop-scan-bench.img
mount=$(mktemp -d)
dest=$folder/camdrop-scan-bench-copies
group=
loop=
# Settings and an offload record of the bench's own: the user's are neither read nor added to.
home=$(mktemp -d)
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
cleanup() {
  [ -n "$group" ] && rmdir "$group" 2>/dev/null || true
  mountpoint -q "$mount" && umount "$mount"
  [ -n "$loop" ] && losetup -d "$loop"
  rmdir "$mount"
  rm -rf "$image" "$dest" "$home"
}
trap cleanup EXIT

# The card: an ext4 image a little larger than its clips, mounted through a loop device
# that reads its file directly, so that only one cache holds the card's pages.
truncate -s $(((2 * clips + 1) * 1024 + 256))M "$image"
mkfs.ext4 -q -F "$image"
loop=$(losetup --find --show --direct-io=on "$image")
mount "$loop" "$mount"
for card in A B; do
  mkdir -p "$mount/$card/SD_VIDEO/PRG001"
  for ((i = 1; i <= clips; i++)); do
    clip=$mount/$card/SD_VIDEO/PRG001/MOV00$i.MOD
    if [ $card = A ]; then "$bench" --make-plain "$clip" 1024; else "$bench" --make "$clip" 1024; fi
  done
done
sync

# The throttle on the loop device's reads, for the processes put in $group.
device=$(lsblk -dno MAJ:MIN "$loop" | tr -d ' ')
if grep -qw io /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
  echo +io >/sys/fs/cgroup/cgroup.subtree_control
  group=/sys/fs/cgroup/camdrop-scan-bench
  mkdir -p "$group"
  echo "$device rbps=$rate" >"$group/io.max"
else
  group=/sys/fs/cgroup/blkio/camdrop-scan-bench
  mkdir -p "$group"
  echo "$device $rate" >"$group/blkio.throttle.read_bps_device"
fi
throttled() { sh -c 'echo $$ >"$1/cgroup.procs"; shift; exec "$@"' sh "$group" "$@"; }

cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
now() { date +%s%N; }
seconds() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e9 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Bytes that a program's reads returned, from strace.
read_bytes() {
  strace -f -qq -e trace=read,pread64 -e signal=none "$@" 2>&1 >/dev/null |
    sed -n 's/.*= \([0-9][0-9]*\)$/\1/p' | awk '{ n += $1 } END { print n + 0 }'
}

scans=()
for ((run = 1; run <= runs; run++)); do
  cold
  start=$(now)
  throttled "$cli" scan --card "$mount/A" >/dev/null
  took=$(($(now) - start))
  scans+=("$took")
  printf 'scan %d: %s s for %d clips\n' "$run" "$(seconds "$took")" "$clips"
done
scan=$(median "${scans[@]}")
echo "scan of card A at $rate B/s: median $(seconds "$scan") s, $(seconds $((scan / clips))) s" \
  "a clip (target: under 1 s a clip)"
"$cli" scan --card "$mount/A" | sed 's/^/  /'
if command -v strace >/dev/null; then
  cold
  echo "  bytes read by the scan: $(read_bytes "$cli" scan --card "$mount/A") of $((clips << 30))"
fi
if [ -n "${BEFORE:-}" ]; then
  cold
  start=$(now)
  throttled "$BEFORE" scan --card "$mount/A" >/dev/null
  echo "scan of card A by $BEFORE at $rate B/s: $(seconds $(($(now) - start))) s"
fi

ratios=()
for ((run = 1; run <= runs; run++)); do
  # Each card first in every other pair, so that a load that comes and goes weighs on both.
  order="A B"
  ((run % 2)) || order="B A"
  for card in $order; do
    rm -rf "$dest" && mkdir -p "$dest"
    cold
    start=$(now)
    "$cli" copy --card "$mount/$card" --to "$dest" --all --no-demux >/dev/null
    eval "took_$card=$(($(now) - start))"
  done
  ratio=$(awk -v a="$took_A" -v b="$took_B" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$ratio")
  printf 'copy %d: card A %s s, card B %s s, ratio %s\n' "$run" "$(seconds "$took_A")" \
    "$(seconds "$took_B")" "$ratio"
done
echo "copy of card A / card B: median $(median "${ratios[@]}") of $runs pairs (target: 1)"
