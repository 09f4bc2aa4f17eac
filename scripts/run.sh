#!/usr/bin/env bash
# Builds Camdrop and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)"
exec build/linux/bin/camdrop-cli --version
