#!/usr/bin/env bash
# Runs a Windows test program under Wine with the screen at DPI (the LogPixels setting),
# in a Wine prefix of that DPI's own.
# Usage: at_dpi.sh DPI WINEPREFIX PROGRAM.exe [ARGS...]   (under tests/support/with_display.sh)
set -euo pipefail

dpi=$1
export CAMDROP_WINEPREFIX=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

# The prefix is made by the first run; the setting is written before the test starts.
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
"$wine_run" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
WINEPREFIX=$CAMDROP_WINEPREFIX wineserver --wait || true
exec "$wine_run" "$@"
