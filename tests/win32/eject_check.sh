#!/usr/bin/env bash
# The card's eject under Wine, in a prefix of its own with a card on drive R:, which Wine
# reports as removable: each card root gets "ejected" or a reason, a folder that is not a
# drive's root and a fixed drive are refused before anything is asked of them, and the
# card's files are all there afterwards.
# Usage: eject_check.sh EJECT-CARD.EXE CAMDROP-CLI.EXE WORK_FOLDER
set -euo pipefail

eject=$(realpath "$1")
cli=$(realpath "$2")

source "$(dirname "$0")/wine_check.sh" "$3"

card=$work/card
w "$cli" sample-card "$(winepath -w "$card" | tr -d '\r')" >/dev/null
ln -sfn "$card" "$WINEPREFIX/dosdevices/r:"
# Wine's drive type "floppy" is what GetDriveType reports as DRIVE_REMOVABLE.
w reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d floppy /f >/dev/null
wineserver -k || true
wineserver -w || true
files_before=$(cd "$card" && find . -type f -exec sha256sum {} + | sort)

# ROOT, then the line expected ("*": any reason, the drive being Wine's).
cases=(
  'R:\SD_VIDEO|the card is not a drive of its own'
  'C:\users|the card is not a drive of its own'
  'card|the card is not a drive of its own'
  '\\server\share\|the card is not a drive of its own'
  'C:\|the card is not a removable drive'
  'R:\|*'
)
for case in "${cases[@]}"; do
  root=${case%%|*}
  expected=${case#*|}
  status=0
  line=$(w "$eject" "$root" | tr -d '\r') || status=$?
  reason=${line#"$root: "}
  if [ "$expected" = '*' ]; then
    # Wine's volumes lock but do not unmount: the eject must fail with a reason, not
    # claim that the card may be pulled out.
    echo "Wine, $root: $reason"
    if [ "$reason" = ejected ]; then
      [ "$status" = 0 ] || fail "$root: ejected, but exit status $status"
    else
      [ -n "$reason" ] && [ "$status" = 1 ] || fail "$root: no reason ('$line', $status)"
    fi
  else
    [ "$reason" = "$expected" ] || fail "$root: expected '$expected', got '$line'"
    [ "$status" = 1 ] || fail "$root: exit status $status"
  fi
done

[ "$(cd "$card" && find . -type f -exec sha256sum {} + | sort)" = "$files_before" ] ||
  fail "the card's files changed"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "eject: all checks passed"
