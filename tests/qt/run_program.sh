#!/usr/bin/env bash
# The real camdrop on an X display: started beside a sample card with a fresh profile, it
# lists the card, the Cancel button (Shift+Tab from Copy, then Space, as a user would) ends it, and
# it exits with status 18 after saving the seven settings lines. With PICTURES "pictures",
# the card's pictures reach the desktop's thumbnail cache before Cancel; with "off", camdrop
# runs with --no-thumbnails and makes none, and saves the same seven lines.
# Usage: run_program.sh CAMDROP CAMDROP-CLI WORK-FOLDER [PICTURES]
#   (under tests/support/with_display.sh)
set -euo pipefail

camdrop=$1
cli=$2
work=$3
pictures=${4:-}
rm -rf "$work"
mkdir -p "$work/home/.config"
cp "$camdrop" "$work/camdrop"
"$cli" sample-card "$work" >/dev/null
printf 'Demux 1\r\nDestination %s\r\n' "$work/copies" >"$work/home/.config/Camdrop.ini"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CACHE_HOME
cache=$HOME/.cache/thumbnails
arguments=()
[ "$pictures" != off ] || arguments=(--no-thumbnails)
"$work/camdrop" "${arguments[@]}" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Camdrop 1\.5$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the main window did not appear"; exit 1; }

if [ "$pictures" = pictures ]; then
  for _ in $(seq 150); do
    compgen -G "$cache/normal/*.png" >/dev/null && break
    sleep 0.2
  done
  compgen -G "$cache/normal/*.png" >/dev/null || { echo "no picture in $cache/normal"; exit 1; }
fi

xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key shift+Tab
sleep 0.3
xdotool key space

status=0
wait $program || status=$?
trap - EXIT
[ "$status" -eq 18 ] || { echo "exit status $status, expected 18"; exit 1; }

expected=$(printf 'Destination %s\r\nChangeFileExtension 1\r\nDemux 1\r\nDemuxKeepOriginal 1\r\nPreserveTime 1\r\nRenameVideoUsingTime 0\r\nRenameImageUsingTime 0\r\n' "$work/copies" | od -c)
actual=$(od -c <"$work/home/.config/Camdrop.ini")
[ "$expected" = "$actual" ] || { echo "settings file:"; cat -A "$work/home/.config/Camdrop.ini"; exit 1; }
if [ "$pictures" = off ] && [ -e "$cache" ]; then
  echo "camdrop --no-thumbnails made $cache"
  exit 1
fi
echo "camdrop exited with 18 and saved its settings"
