# Sourced by the Wine checks: an empty work folder with a Wine prefix of its own, and the
# helpers they share. Usage: source wine_check.sh WORK_FOLDER (sets `work`, absolute).
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/wine-run.sh
rm -rf "$1"
mkdir -p "$1"
work=$(realpath "$1")
export CAMDROP_WINEPREFIX=$work/wineprefix WINEPREFIX=$work/wineprefix WINEDEBUG=-all

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }
w() { "$wine_run" "$@"; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
