#!/usr/bin/env bash
# The real camdrop, started with a card's folder as the desktop starts it, read through the
# accessibility tree (AT-SPI) as a screen reader reads it: its controls' names and
# descriptions, and the card's files in the list. Runs under tests/support/with_display.sh,
# on a session bus of its own (dbus-run-session), which starts the accessibility bus.
# Usage: accessibility_tree.sh CAMDROP CHECKER WORK-FOLDER
set -euo pipefail

camdrop=$1
checker=$2
work=$3
if [ -z "${CAMDROP_OWN_BUS:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work/home/.config" "$work/card/DCIM/100JVC" "$work/card/SD_VIDEO/PRG001"
  work=$(realpath "$work")
  # The bus and the services it starts live in this profile too.
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
  export XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  CAMDROP_OWN_BUS=1 exec dbus-run-session -- "$0" "$camdrop" "$checker" "$work"
fi
printf 'still' >"$work/card/DCIM/100JVC/PIC_0001.JPG"
printf 'video' >"$work/card/SD_VIDEO/PRG001/MOV001.MOD"

# The accessibility bus, started before the program, which looks for it as it starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null || { echo "no accessibility bus (at-spi2-core)"; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$camdrop" "$work/card" 2>"$work/camdrop.err" &
program=$!
trap 'kill $program 2>/dev/null || true; wait $program 2>/dev/null || true' EXIT

"$checker" "$work/card/SD_VIDEO/PRG001/MOV001.MOD" "$work/card/DCIM/100JVC/PIC_0001.JPG"
