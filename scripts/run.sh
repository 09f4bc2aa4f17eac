#!/usr/bin/env bash
# Installs what is missing, builds Camdrop and starts it. Without a camcorder attached, the
# program starts from build/demo/, beside a sample card, so that it has recordings to list.
# Without a display, camdrop-cli runs the same copy job and prints each file's status.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset linux >/dev/null
# Only the two programs it runs, not the tests.
cmake --build --preset linux -j 8 --target camdrop camdrop-cli

bin=build/linux/bin
program=$bin/camdrop
if [ -z "$("$bin/camdrop-cli" scan 2>/dev/null)" ]; then
  demo=build/demo
  mkdir -p "$demo"
  cp "$bin/camdrop" "$demo/camdrop"
  "$bin/camdrop-cli" sample-card "$demo"
  program=$demo/camdrop
  echo "No camcorder found: starting $program beside a sample card."
  card=(--card "$demo")
  # Beside the demo card, not in it: a destination on the card is refused.
  to=build/demo-copies
  # The demo's copies are the demo's own: start each run with none.
  rm -rf "$to"
else
  card=()
  to=build/copies
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the same copy job with camdrop-cli."
mkdir -p "$to"
exec "$bin/camdrop-cli" copy "${card[@]}" --to "$to"
