#!/usr/bin/env bash
# Formats the C++ sources as .clang-format says (clang-format from Debian's package).
# Usage: scripts/format.sh          rewrite the files in place
#        scripts/format.sh --check  only say which files differ; fails when any does
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
