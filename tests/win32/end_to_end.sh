#!/usr/bin/env bash
# End-to-end runs of the real Camdrop.exe under Wine, driven from outside by window
# messages (camdrop-remote): a sample card on a Wine drive configured as removable, then
# one beside the program, then one that AutoPlay's verb starts the program for. Checks the
# list, the copies with their names and time stamps, the settings file written at exit and
# the exit status 18, and takes screenshots.
# Needs an X display (tests/support/with_display.sh gives one).
# Usage: end_to_end.sh Camdrop.exe camdrop-remote.exe camdrop-cli.exe WORK_FOLDER
set -Eeuo pipefail
# A step that stops the script says which it was.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)" >&2' ERR

camdrop=$(realpath "$1")
remote=$(realpath "$2")
cli=$(realpath "$3")

source "$(dirname "$0")/wine_check.sh" "$4"
mkdir -p "$work/screenshots"
shots=$work/screenshots

remote() { w "$remote" "$@" | tr -d '\r'; }

# A prefix of this test's own, its windows in a Wine desktop so that the screenshots show
# them with their frames.
w "$cli" --version >/dev/null
w reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
w reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
profile=$(winepath -u "$(w cmd /c 'echo %USERPROFILE%' | tr -d '\r')" | tr -d '\r')
settings=$profile/Camdrop.ini

# Takes a screenshot of the rectangle WxH+X+Y of the Wine desktop.
shoot() {
  local rect=$1 out=$2
  import -window root -crop "$rect" +repage "$out" || fail "screenshot $out"
}

# One run: writes the settings, starts Camdrop.exe, copies, closes; checks all of it.
#   run NAME CARD_ROOT DESTINATION [hold]   (hold: keep the scan window up for a screenshot)
run() {
  local name=$1 card=$2 dest=$3 hold=${4:-}
  mkdir -p "$dest"
  printf 'Destination %s\r\nChangeFileExtension 1\r\nDemux 0\r\nDemuxKeepOriginal 1\r\nPreserveTime 1\r\nRenameVideoUsingTime 0\r\nRenameImageUsingTime 0\r\n' \
    "$(winpath "$dest")" >"$settings"

  local held=()
  if [ -n "$hold" ]; then
    # The scan reads only the start of each video, so no one file keeps it busy: thousands
    # of one-byte videos do, and with it the scan window, for a few seconds under Wine. They
    # go once the screenshot is taken, and a Rescan lists the card without them.
    held=("$card/SD_VIDEO/PRG0FE" "$card/SD_VIDEO/PRG0FF")
    local folder i
    for folder in "${held[@]}"; do
      mkdir -p "$folder"
      for ((i = 1; i <= 3000; i++)); do printf x >"$folder/$(printf 'MOV%03X.MOD' "$i")"; done
    done
  fi

  w "$camdrop" &
  local pid=$!

  if [ -n "$hold" ]; then
    local scan_rect
    scan_rect=$(remote scan-rect "Retrieving the file list") || fail "$name: no scan window"
    sleep 0.5  # let the bar sweep a little
    [ -n "$scan_rect" ] && shoot "$scan_rect" "$shots/scan-window.png"
    rm -rf "${held[@]}"
  fi

  remote wait "Camdrop 1.5" >/dev/null || fail "$name: no main window"
  local rows files
  files=$(find "$card" -type f \( -name '*.MOD' -o -name '*.JPG' \) | wc -l)
  if [ -n "$hold" ]; then
    remote click "Camdrop 1.5" 1011
    for _ in $(seq 100); do
      [ "$(remote rows "Camdrop 1.5")" = "$files" ] && break
      sleep 0.2
    done
  fi
  rows=$(remote rows "Camdrop 1.5")
  expect_eq "$rows" "$files" "$name: rows"
  for ((i = 0; i < rows; i++)); do
    expect_eq "$(remote cell "Camdrop 1.5" "$i" 2)" "On Camera" "$name: status of row $i before"
  done
  local rect
  rect=$(remote rect "Camdrop 1.5")
  sleep 0.5
  shoot "$rect" "$shots/$name-before.png"

  # Copy, as a click on the default button does; the job ends with the Success box.
  remote click "Camdrop 1.5" 1003
  remote answer "Success" 1 || fail "$name: no Success box"
  for ((i = 0; i < rows; i++)); do
    expect_eq "$(remote cell "Camdrop 1.5" "$i" 2)" "Done" "$name: status of row $i after"
  done
  expect_eq "$(remote enabled "Camdrop 1.5" 1003)" "1" "$name: Copy enabled again"
  sleep 0.5
  shoot "$rect" "$shots/$name-after.png"

  remote close "Camdrop 1.5"
  local status=0
  wait "$pid" || status=$?
  expect_eq "$status" "18" "$name: exit status"

  # The copies: names from folder and file numbers, MPG for videos, the card's times.
  check_copy "$name" "$card/SD_VIDEO/PRG001/MOV001.MOD" "$dest/MOV001001.MPG" same
  check_copy "$name" "$card/SD_VIDEO/PRG001/MOV002.MOD" "$dest/MOV001002.MPG" patched
  check_copy "$name" "$card/SD_VIDEO/PRG00A/MOV00F.MOD" "$dest/MOV010015.MPG" patched
  check_copy "$name" "$card/DCIM/100JVCGR/PIC_0001.JPG" "$dest/PIC_100_001.JPG" same
  check_copy "$name" "$card/DCIM/100JVCGR/PIC_0002.JPG" "$dest/PIC_100_002.JPG" same
  check_copy "$name" "$card/DCIM/100JVCGR/PIC_1000.JPG" "$dest/PIC_100_1000.JPG" same
  expect_eq "$(find "$dest" -type f | wc -l)" "$rows" "$name: number of copies"

  # The settings file, rewritten at exit with its seven lines.
  expect_eq "$(wc -l <"$settings" | tr -d ' ')" "7" "$name: settings lines"
  grep -q '^PreserveTime 1' "$settings" || fail "$name: settings content"
}

check_copy() {
  local name=$1 source=$2 copy=$3 kind=$4
  if [ ! -f "$copy" ]; then
    fail "$name: missing $(basename "$copy")"
    return
  fi
  expect_eq "$(stat -c %s "$copy")" "$(stat -c %s "$source")" "$name: size of $(basename "$copy")"
  expect_eq "$(stat -c %Y "$copy")" "$(stat -c %Y "$source")" "$name: time of $(basename "$copy")"
  if [ "$kind" = same ]; then
    cmp -s "$source" "$copy" || fail "$name: content of $(basename "$copy")"
  else
    # A widescreen video labelled 4:3: the copy carries the repaired aspect code.
    cmp -s "$source" "$copy" && fail "$name: $(basename "$copy") not repaired"
  fi
  return 0
}

# 1. A card on drive R:, which Wine reports as removable.
card=$work/card
w "$cli" sample-card "$(winpath "$card")"
ln -sfn "$card" "$WINEPREFIX/dosdevices/r:"
# Wine's drive type "floppy" is what GetDriveType reports as DRIVE_REMOVABLE.
w reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d floppy /f >/dev/null
wineserver -k || true
wineserver -w || true
run removable-drive "$card" "$work/dest-drive" hold

# 2. A card beside the program (the camcorder's own folders next to Camdrop.exe); the
#    drive is gone.
rm -f "$WINEPREFIX/dosdevices/r:"
w reg delete 'HKLM\Software\Wine\Drives' /v 'r:' /f >/dev/null || true
wineserver -k || true
wineserver -w || true
beside=$work/beside
mkdir -p "$beside"
cp "$camdrop" "$beside/Camdrop.exe"
w "$cli" sample-card "$(winpath "$beside")"
camdrop=$beside/Camdrop.exe
run beside-program "$beside" "$work/dest-beside"

# 3. Started by AutoPlay for a card in a folder of its own: the shell runs the registered
#    verb with the card's folder, and its files come first in the list, before those of the
#    card beside the program.
cp "$cli" "$beside/camdrop-cli.exe"
w "$beside/camdrop-cli.exe" autoplay --register 2>/dev/null || fail "autoplay --register"
second="$work/Karte für später"
mkdir -p "$second"
cp -rp "$beside/SD_VIDEO" "$beside/DCIM" "$second/"
remote run-verb Camdrop.CardArrival "$(winpath "$second")" &
pid=$!
remote wait "Camdrop 1.5" >/dev/null || fail "autoplay: no main window"
second_files=$(find "$second" -type f \( -name '*.MOD' -o -name '*.JPG' \) | wc -l)
beside_files=$(find "$beside" -type f \( -name '*.MOD' -o -name '*.JPG' \) | wc -l)
rows=$(remote rows "Camdrop 1.5")
expect_eq "$rows" "$((second_files + beside_files))" "autoplay: rows"
for ((i = 0; i < rows; i++)); do
  cell=$(remote cell "Camdrop 1.5" "$i" 0)
  from_second=0
  [[ $cell == "$(winpath "$second")"\\* ]] && from_second=1
  expect_eq "$from_second" "$((i < second_files ? 1 : 0))" "autoplay: row $i ($cell)"
done
remote close "Camdrop 1.5"
status=0
wait "$pid" || status=$?
expect_eq "$status" "18" "autoplay: exit status"
w "$beside/camdrop-cli.exe" autoplay --unregister 2>/dev/null || fail "autoplay --unregister"

# 4. camdrop-cli takes a name outside the local code page, as Camdrop.exe does: its
#    manifest gives it the UTF-8 code page.
named="$work/Übertragung für später"
w "$cli" sample-card --quiet "$(winpath "$named")" >/dev/null 2>&1 || fail "sample-card: ü"
[ -d "$named/SD_VIDEO" ] || fail "sample-card: no card at $named (the name arrived garbled)"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "end-to-end: all checks passed; screenshots in $shots"
