#!/usr/bin/env bash
# Builds and runs the benchmarks (Linux) and prints each ratio.
# Usage: bench/run.sh [FOLDER] [SIZE_MIB] [VIDEO]   (default: /var/tmp, 1024 MiB; needs 3x the
# size free). VIDEO: a video of your own to patch in place instead of a made one.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-/var/tmp}
size=${2:-1024}
cmake --preset linux >/dev/null
cmake --build --preset linux --target camdrop_bench -j 8 >/dev/null
build/linux/bin/camdrop_bench "$folder" "$size" "${@:3}"
