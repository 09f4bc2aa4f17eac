#!/usr/bin/env bash
# Runs a command with an X display of its own: a fresh Xvfb on a free display number,
# stopped again afterwards. Wine's windows need a display; CI has none.
# Usage: with_display.sh COMMAND [ARGS...]
set -euo pipefail

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"

status=0
"$@" || status=$?
exit $status
