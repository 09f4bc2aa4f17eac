#!/usr/bin/env bash
# camdrop-cli fix-aspect, the repair in place of a widescreen video labelled 4:3, against
# `cat VIDEO >/dev/null`, each from a cold cache (dropped before every run: needs root), in
# pairs. Prints each pair, the median ratio (target at most 1.10) and the bytes the repair
# wrote into the video (target: one per changed sequence header). Beside each pair, also
# from a cold cache, the floor: the disk's share of the repair alone (bench/fix_aspect_floor.cpp:
# the same reads, writes, flush and read-back with none of the repair's own work), which
# shows how much of the ratio is this machine's disk.
# Usage: bench/fix-aspect-bench.sh [FOLDER] [SIZE_MIB] [RUNS] [VIDEO]
#   defaults: /var/tmp, 1024 MiB, 7 pairs; VIDEO: a video labelled 4:3 of your own, used in
#   place of a made one and left labelled 4:3 again. CAMDROP_CLI: another camdrop-cli to
#   time (an earlier build, say) in place of the release build's.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-/var/tmp}
size=${2:-1024}
runs=${3:-7}
video=${4:-$folder/camdrop-fix-aspect-bench.mpg}
cmake --preset linux >/dev/null
cmake --build --preset linux --target camdrop_bench -j 6 >/dev/null
# The program as the Debian package has it: each run starts from a cold cache, and the
# debugging build's 30 MiB of symbols make its start alone some 10 ms slower.
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target camdrop-cli camdrop_fix_aspect_floor -j 6 >/dev/null
cli=${CAMDROP_CLI:-build/linux-release/bin/camdrop-cli}
bench=build/linux/bin/camdrop_bench
floor=build/linux-release/bin/camdrop_fix_aspect_floor
[ -n "${4:-}" ] || "$bench" --make "$video" "$size"
offsets=$(mktemp)
trap 'rm -f "$offsets"' EXIT
"$bench" --headers "$video" >"$offsets"

cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
seconds() { awk -v n="$1" 'BEGIN { print n / 1e9 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratios=() floors=() overs=()
for ((run = 1; run <= runs; run++)); do
  "$bench" --relabel "$video"  # the repair has it all to do again; not timed
  cold
  start=$(now)
  "$cli" fix-aspect "$video" >/dev/null
  repair=$(($(now) - start))
  cold
  start=$(now)
  cat "$video" >/dev/null
  read=$(($(now) - start))
  cold
  start=$(now)
  "$floor" "$video" "$offsets"
  least=$(($(now) - start))
  ratio=$(ratio "$repair" "$read")
  ratios+=("$ratio")
  floors+=("$(ratio "$least" "$read")")
  overs+=("$(ratio "$repair" "$least")")
  printf 'pair %d: fix-aspect %.3f s, cat %.3f s, ratio %s (floor %.3f s)\n' "$run" \
    "$(seconds "$repair")" "$(seconds "$read")" "$ratio" "$(seconds "$least")"
done
echo "fix-aspect / cat: median $(median "${ratios[@]}") of $runs pairs (target at most 1.10)"
echo "floor / cat: median $(median "${floors[@]}"); fix-aspect / floor: median $(median "${overs[@]}")"

# The bytes written into the video, counted from the system calls (strace -y names the file),
# a trace per thread so that no call is split over two lines by another thread's.
if command -v strace >/dev/null; then
  "$bench" --relabel "$video"
  path=$(realpath "$video")
  trace=$(mktemp -d)
  strace -ff -y -qq -e trace=write,pwrite64,pwritev,pwritev2 -o "$trace/thread" "$cli" fix-aspect \
    "$video" | sed 's/^/  /'
  written=$(cat "$trace"/thread.* | grep -F "<$path>" | sed -n 's/.*= \([0-9][0-9]*\)$/\1/p' |
    awk '{ n += $1 } END { print n + 0 }')
  echo "bytes written into the video: $written (target: one per changed header)"
  rm -rf "$trace"
fi

if [ -z "${4:-}" ]; then rm -f "$video"; else "$bench" --relabel "$video"; fi
