#!/usr/bin/env bash
# Builds everything, natively and for Windows, and runs every test (Windows ones under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

status=0
# The sources keep the layout of .clang-format (scripts/format.sh rewrites them so).
scripts/format.sh --check || status=1
# Every fuzz target for one minute, in CI (scripts/fuzz.sh SECONDS [TARGET...] by hand).
if [ "${CI:-}" = "true" ]; then scripts/fuzz.sh 60 || status=1; fi

for preset in linux windows; do
  echo "== $preset"
  cmake --preset "$preset" -DCAMDROP_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" || status=1
  # The README's run command, as a newcomer runs it: without a display and on one.
  if [ "$preset" = linux ]; then tests/readme/run_command_check.sh || status=1; fi
done
exit $status
