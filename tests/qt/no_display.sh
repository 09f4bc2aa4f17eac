#!/usr/bin/env bash
# camdrop without a display: one line and exit status 1, no abort; --help and --version
# answer on the terminal without one, and a command line that can't be taken is refused in
# one line with status 2 before any window opens.
# Usage: no_display.sh CAMDROP
set -uo pipefail

camdrop=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
export XDG_RUNTIME_DIR=$work

# note | environment | arguments | status | standard output | standard error (a pattern)
cases=(
  "no display at all|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM||1||^camdrop: no display"
  "a display that can't be reached|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9731||1||^camdrop: no display"
  "version without a display|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|--version|0|Camdrop 1.5|^$"
  "help without a display|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|--help|0|Usage: camdrop [--help] [--version] [--no-thumbnails] [FOLDER]|^$"
  "two card folders, refused before a window|QT_QPA_PLATFORM=offscreen|/ /tmp|2||^camdrop: one card folder at most, 2 given"
)

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r note environment arguments status stdout stderr <<<"$row"
  # shellcheck disable=SC2086  # the environment and arguments are word lists
  env $environment "$camdrop" $arguments >"$work/out" 2>"$work/err"
  got=$?
  ok=1
  [ "$got" = "$status" ] || ok=0
  [ "$(head -1 "$work/out")" = "$stdout" ] || ok=0
  [ "$(wc -l <"$work/err")" -le 1 ] || ok=0  # one line at most
  if [ "$stderr" = "^$" ]; then
    [ ! -s "$work/err" ] || ok=0
  else
    grep -qE "$stderr" "$work/err" || ok=0
  fi
  if [ "$ok" = 0 ]; then
    echo "FAILED: $note: status $got (expected $status)"
    echo "  stdout: $(cat "$work/out")"
    echo "  stderr: $(cat "$work/err")"
    failed=1
  else
    echo "ok: $note"
  fi
done
exit $failed
