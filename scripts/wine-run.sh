#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, quietly, in the build's own
# Wine prefix (build/windows/wineprefix), which is made on first use.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail

program=$1
build_dir=$(cd "$(dirname "$program")/.." && pwd)
export WINEPREFIX=${CAMDROP_WINEPREFIX:-$build_dir/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver --wait || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec wine "$@"
