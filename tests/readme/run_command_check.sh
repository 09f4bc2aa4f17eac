#!/usr/bin/env bash
# The README's run command as a newcomer meets it: scripts/run.sh without a display runs the
# demo card's copy job with camdrop-cli, and on a display it opens the window, which a
# keyboard user then closes (Shift+Tab from Copy to Cancel, Space). Each run has a profile of its
# own, so the machine's settings and offload record play no part.
# Usage: run_command_check.sh (from the project's root, after the Linux build)
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile() {
  rm -rf "$work/home"
  mkdir -p "$work/home/.config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_RUNTIME_DIR=$work/runtime
  unset XDG_CACHE_HOME
}
fail() { echo "run_command_check: $*" >&2; exit 1; }

echo "== scripts/run.sh without a display"
profile
status=0
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/out"; fail "exit status $status without a display"; }
grep -q '^No display' "$work/out" || { cat "$work/out"; fail "it did not say there is no display"; }
grep -q '^6 files copied, 0 failed' "$work/out" || { cat "$work/out"; fail "no summary of 6 copies"; }
copies=$(find build/demo-copies -type f | wc -l)
[ "$copies" -eq 6 ] || fail "build/demo-copies holds $copies files, not 6"

echo "== scripts/run.sh on a display"
profile
# shellcheck disable=SC2016
tests/support/with_display.sh bash -c '
  set -euo pipefail
  scripts/run.sh >"$1" 2>&1 &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --name "^Camdrop 1\.5$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    kill -0 $program 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$1"; echo "the main window did not appear"; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key shift+Tab
  sleep 0.3
  xdotool key space
  # A window the keys did not close fails the check rather than holding it.
  for _ in $(seq 300); do
    kill -0 $program 2>/dev/null || break
    sleep 0.2
  done
  kill -0 $program 2>/dev/null && { cat "$1"; echo "the window is still open after Cancel"; exit 1; }
  status=0
  wait $program || status=$?
  trap - EXIT
  [ "$status" -eq 18 ] || { cat "$1"; echo "exit status $status, expected 18 (Cancel)"; exit 1; }
' run "$work/out" || fail "the window run failed"
grep -q 'starting build/demo/camdrop beside a sample card' "$work/out" ||
  { cat "$work/out"; fail "the window did not start beside the demo card"; }
echo "run_command_check: both runs of scripts/run.sh passed"
