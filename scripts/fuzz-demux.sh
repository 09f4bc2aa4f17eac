#!/usr/bin/env bash
# Fuzzes Demultiplex for SECONDS (default 60) with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; fails on any crash, hang, leak or sanitizer report.
# The ffmpeg samples of tests/fixtures/demux seed the corpus.
# Usage: scripts/fuzz-demux.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz
CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 8

corpus=$build/corpus
mkdir -p "$corpus"
cp -n tests/fixtures/demux/dvd.mpg tests/fixtures/demux/mpeg1.mpg tests/fixtures/demux/ts.ts "$corpus"/

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/demux_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -max_len=262144 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
