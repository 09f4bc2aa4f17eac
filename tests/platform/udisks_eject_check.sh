#!/usr/bin/env bash
# camdrop-cli copy --eject of a card image, loop-mounted, through a real UDisks2 daemon on a
# system bus of this test's own: with no UDisks2 on the bus, with a program holding a file
# on the card open, and then free, when the card is unmounted. Needs root, udisksd and
# dbus-daemon; skipped (77) where they are not.
# Usage: udisks_eject_check.sh CAMDROP-CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
work=$2
udisksd=/usr/libexec/udisks2/udisksd

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "loop devices and mounts need root"
[ -x "$udisksd" ] || skip "udisksd is not installed (Debian package udisks2)"
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"

rm -rf "$work"
mkdir -p "$work/card" "$work/out"
work=$(realpath "$work")
cd "$work"

device="" udev_entry="" made_run_udev="" pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  mountpoint -q card && umount card
  [ -n "$device" ] && losetup -d "$device"
  [ -n "$udev_entry" ] && rm -f "$udev_entry"
  [ -n "$made_run_udev" ] && rmdir /run/udev/data /run/udev 2>/dev/null
  true
}
trap cleanup EXIT

truncate -s 32M card.img
mkfs.ext4 -q card.img
device=$(losetup -f --show card.img) || skip "no loop device is free"
mount "$device" card
"$cli" sample-card --quiet card

# UDisks2 lists the block devices that udev has seen. Where no udev runs (a container), the
# loop device gets the udev database entry that udev's rules would have written.
numbers=$(printf '%d:%d' "0x$(stat -c %t "$device")" "0x$(stat -c %T "$device")")
if [ ! -e "/run/udev/data/b$numbers" ]; then
  [ -d /run/udev ] || made_run_udev=1
  mkdir -p /run/udev/data
  udev_entry=/run/udev/data/b$numbers
  printf 'I:%s000000\nE:ID_FS_USAGE=filesystem\nE:ID_FS_TYPE=ext4\n' "$(date +%s)" >"$udev_entry"
fi

cat >bus.conf <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file=bus.conf --fork --print-pid >dbus.pid
pids+=("$(cat dbus.pid)")
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/bus

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# copy --eject: its exit status must be 0 (the copy is complete) and its standard error
# match the given text (empty: nothing).
copy_and_eject() { # WHAT ERRORS-REGEX
  local status=0
  "$cli" copy --card card --to out --overwrite --all --eject >stdout.txt 2>stderr.txt || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status: $(cat stdout.txt stderr.txt)"
  if [ -z "$2" ]; then
    [ ! -s stderr.txt ] || fail "$1: standard error: $(cat stderr.txt)"
  else
    grep -qE "$2" stderr.txt || fail "$1: standard error: $(cat stderr.txt)"
  fi
  grep -q '^6 files copied, 0 failed' stdout.txt || fail "$1: no summary: $(cat stdout.txt)"
}

copy_and_eject "no UDisks2 on the bus" \
  '^camdrop-cli: The card could not be ejected: UDisks2 is not running\.$'
mountpoint -q card || fail "no UDisks2 on the bus: the card was unmounted"

"$udisksd" >udisksd.log 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
  timeout 2 busctl --address="$DBUS_SYSTEM_BUS_ADDRESS" status org.freedesktop.UDisks2 \
    >/dev/null 2>&1 && break
  sleep 0.1
done

# A program with a folder of the card as its current folder keeps it in use.
(cd card/DCIM && exec sleep 600) &
holder=$!
pids+=("$holder")
copy_and_eject "a program on the card" \
  '^camdrop-cli: The card could not be ejected: the card is still in use \(.*\)\.$'
mountpoint -q card || fail "a program on the card: the card was unmounted"
kill "$holder"
wait "$holder" 2>/dev/null || true

copy_and_eject "the card free" ""
grep -qx 'You can now remove the card\.' stdout.txt || fail "the card free: $(cat stdout.txt)"
mountpoint -q card && fail "the card free: the card is still mounted"
[ "$(ls out | wc -l)" -eq 6 ] || fail "the copies: $(ls out)"

if ((failures)); then
  echo "udisksd said:" >&2
  cat udisksd.log >&2
  exit 1
fi
echo "UDisks2 eject: all checks passed"
