#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS, all at the same time; fails when
# any of them meets a crash, hang, leak or sanitizer report (the input is then kept as
# build/fuzz/<target>-crash-...). Without TARGETs every <name>_fuzz binary runs.
# A target <name>_fuzz is seeded from the files that tests/fuzz/<name>_fuzz.seeds lists:
# one path or glob per line, relative to the repository root; '#' starts a comment.
# Usage: scripts/fuzz.sh SECONDS [TARGET...]   (TARGET: "settings" or "settings_fuzz")
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 1)) || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
build=build/fuzz

targets=()
for name in "$@"; do targets+=("${name%_fuzz}_fuzz"); done

CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ((${#targets[@]})); then
  cmake --build "$build" -j 8 --target "${targets[@]}"
else
  cmake --build "$build" -j 8
  while IFS= read -r binary; do targets+=("$(basename "$binary")"); done \
    < <(find "$build" -maxdepth 1 -type f -executable -name '*_fuzz' | sort)
fi
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets" >&2
  exit 1
fi

# Each target's seeds, copied afresh into a folder of their own; the corpus that libFuzzer
# grows beside them is kept between runs.
seed_folder() {
  local target=$1 list=tests/fuzz/$1.seeds folder=$build/seeds/$1 line file
  rm -rf "$folder"
  mkdir -p "$folder"
  [ -f "$list" ] || { echo "fuzz: $target has no $list" >&2; return 0; }
  shopt -s nullglob
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    line=${line#"${line%%[![:space:]]*}"}
    line=${line%"${line##*[![:space:]]}"}
    [ -n "$line" ] || continue
    local matches=($line)
    ((${#matches[@]})) || echo "fuzz: $list: nothing matches $line" >&2
    for file in "${matches[@]}"; do
      [ -f "$file" ] && cp "$file" "$folder/${file//\//_}"
    done
  done < "$list"
  shopt -u nullglob
}

# The longest input a target is given. The video targets cost in proportion to the input,
# and their coverage after a minute is no lower with inputs of a few tens of KiB (a few
# packs, or 87 transport packets) than with 256 KiB ones, at two to three times the runs.
# The aspect patch walks each input twice: at 16 KiB (eight packs) as the demultiplexer's,
# which keeps its runs from slowing down as its corpus grows towards the longest inputs.
# The text targets grow their inputs through the hour and slow down with them: 32 KiB holds
# a settings line of eight pieces. The names' target reads a catalogue of 64 lines, which
# 8 KiB holds with names of 120 bytes; longer inputs would only add bytes it never reads.
max_len() {
  case $1 in
    widescreen_fuzz | picture_fuzz | video_file_fuzz) echo 32768 ;;
    aspect_patch_fuzz | demux_fuzz) echo 16384 ;;
    destination_names_fuzz) echo 8192 ;;
    settings_fuzz) echo 32768 ;;
    *) echo 262144 ;;
  esac
}

# The targets write their inputs to files (and the settings target flushes them): in
# memory where the machine allows.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# A report's allocation and free stacks keep their 5 innermost frames (the input is kept,
# to be run again for more): unwinding 30 on every allocation cost the destination names'
# target a sixth of its runs.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:malloc_context_size=5
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/logs"
pids=()
for target in "${targets[@]}"; do
  seed_folder "$target"
  mkdir -p "$build/corpus/$target"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -max_len="$(max_len "$target")" -print_final_stats=1 -artifact_prefix="$build/$target-" \
    "$build/corpus/$target" "$build/seeds/$target" > "$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $target passed ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo '?') runs in ${seconds}s)"
  else
    status=1
    echo "fuzz: $target FAILED; its log, $build/logs/$target.log, ends:"
    tail -n 60 "$build/logs/$target.log"
  fi
done
exit $status
