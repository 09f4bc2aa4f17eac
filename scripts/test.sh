#!/usr/bin/env bash
# Builds everything, natively and for Windows, and runs every test (Windows ones under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

status=0
for preset in linux windows; do
  echo "== $preset"
  cmake --preset "$preset" -DCAMDROP_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" || status=1
done
exit $status
