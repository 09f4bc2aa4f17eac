#!/usr/bin/env bash
# Unpacks the Windows zip as a user would and checks it: its four files, stripped programs
# carrying their file properties (read by exiftool), Windows line ends in the texts, and
# both programs running from the unpacked folder under Wine: camdrop-cli.exe --version,
# and Camdrop.exe showing its window and ending with status 18 when closed.
# Needs an X display (tests/support/with_display.sh gives one).
# Usage: windows_zip.sh ZIP camdrop-remote.exe WORK_FOLDER
set -euo pipefail

zip=$(realpath "$1")
remote=$(realpath "$2")
work=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

mkdir -p "$work"
work=$(realpath "$work")
unpacked=$work/unpacked
rm -rf "$unpacked"
# The prefix is kept between runs: making one takes long.
export CAMDROP_WINEPREFIX=$work/wineprefix WINEPREFIX=$work/wineprefix WINEDEBUG=-all

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
w() { "$wine_run" "$@"; }

listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "Camdrop.exe LICENSE README.txt camdrop-cli.exe " ] || fail "zip holds: $listing"
unzip -q "$zip" -d "$unpacked"

for program in Camdrop.exe camdrop-cli.exe; do
  exe=$unpacked/$program
  [ -f "$exe" ] || continue
  [ "$(x86_64-w64-mingw32-nm "$exe" 2>&1)" = "x86_64-w64-mingw32-nm: $exe: no symbols" ] ||
    fail "$program is not stripped"
  properties=$(exiftool -s -s -s -FileVersion -ProductVersion -ProductName -OriginalFileName "$exe" | tr '\n' ' ')
  [ "$properties" = "1.5.0.0 1.5.0.0 Camdrop $program " ] || fail "$program properties: $properties"
  exiftool -s -s -s -LegalCopyright "$exe" | grep -q 'The Camdrop developers.*MIT' ||
    fail "$program has no copyright line"
  [ -n "$(exiftool -s -s -s -FileDescription "$exe")" ] || fail "$program has no description"
done
for text in LICENSE README.txt; do
  file "$unpacked/$text" | grep -q 'CRLF line terminators' || fail "$text has no Windows line ends"
done
grep -q 'MIT License' "$unpacked/LICENSE" || fail "LICENSE is not the MIT licence"

version=$(w "$unpacked/camdrop-cli.exe" --version | tr -d '\r')
[ "$version" = "Camdrop 1.5" ] || fail "camdrop-cli.exe --version said '$version'"

# No card beside the program or on a removable drive: the window opens with an empty list.
w "$unpacked/Camdrop.exe" &
pid=$!
if w "$remote" wait "Camdrop 1.5" >/dev/null; then
  w "$remote" close "Camdrop 1.5" || fail "could not close the window"
else
  fail "Camdrop.exe showed no main window"
  kill "$pid" 2>/dev/null || true
fi
status=0
wait "$pid" || status=$?
[ "$status" = 18 ] || fail "Camdrop.exe ended with status $status, not 18"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "windows zip: all checks passed"
