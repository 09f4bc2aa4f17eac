#!/usr/bin/env bash
# camdrop-cli autoplay under Wine, in a prefix of its own: --register writes the per-user
# AutoPlay handler for Camdrop.exe beside it (read back from the registry), and nothing
# under HKEY_LOCAL_MACHINE; --unregister takes exactly that away again, leaving another
# program's handler for the same events, and is quiet when nothing is there. Without
# Camdrop.exe beside it, --register fails (2) and writes nothing; when the registry refuses
# a key halfway, it fails (2) and what it had written goes again.
# Usage: autoplay_check.sh CAMDROP.EXE CAMDROP-CLI.EXE WITH-VOLATILE-KEY.EXE WORK_FOLDER
set -euo pipefail

camdrop=$(realpath "$1")
cli=$(realpath "$2")
volatile=$(realpath "$3")

source "$(dirname "$0")/wine_check.sh" "$4"

autoplay='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\AutoplayHandlers'
handler="$autoplay\\Handlers\\CamdropCopyOnArrival"
progid='HKCU\Software\Classes\Camdrop.CardArrival'
events=(ShowPicturesOnArrival PlayVideoFilesOnArrival MixedContentOnArrival)

# The data of value NAME (empty: the default value) of KEY, or nothing when it isn't there.
value() {
  local key=$1 name=$2 line
  if [ -z "$name" ]; then
    line=$(w reg query "$key" /ve 2>/dev/null | tr -d '\r' | grep -F '(Default)') || return 0
  else
    line=$(w reg query "$key" /v "$name" 2>/dev/null | tr -d '\r' | grep -F "    $name    ") ||
      return 0
  fi
  # "    NAME    REG_TYPE    DATA"
  sed -E 's/^ +[^ ].*    (REG_[A-Z_]+)    ?//' <<<"$line"
}
has_key() { w reg query "$1" >/dev/null 2>&1; }
# The machine's hive as the server keeps it, written out first; left out are the time
# stamps of its keys and the date that Wine's device setup writes anew at each start.
machine_hive() {
  wineserver -w
  sed -E '/^#time=/d; /^"DriverDateData"=/d; s/^(\[.*\]) [0-9]+$/\1/' "$WINEPREFIX/system.reg"
}

# Run the command line, with its output and status.
cli_run() {
  local exe=$1
  shift
  status=0
  output=$(w "$exe" autoplay "$@" 2>&1 | tr -d '\r') || status=$?
}

w "$cli" --version >/dev/null
# Another program's handler for pictures, which must outlive ours.
w reg add "$autoplay\\EventHandlers\\ShowPicturesOnArrival" /v OtherHandler /d '' /f >/dev/null
machine_before=$(machine_hive)

# 1. camdrop-cli.exe alone: nothing to offer.
mkdir -p "$work/alone"
cp "$cli" "$work/alone/camdrop-cli.exe"
cli_run "$work/alone/camdrop-cli.exe" --register
expect_eq "$status" 2 "alone: exit status"
grep -q 'camdrop-cli: there is no .*Camdrop.exe' <<<"$output" || fail "alone: message '$output'"
has_key "$handler" && fail "alone: the handler was written"
has_key "$progid" && fail "alone: the ProgID was written"

# 2. Both programs in a folder with a space in its name, as a zip unpacks anywhere.
zip="$work/Camdrop 1.5"
mkdir -p "$zip"
cp "$camdrop" "$zip/Camdrop.exe"
cp "$cli" "$zip/camdrop-cli.exe"
exe=$(winepath -w "$zip/Camdrop.exe" 2>/dev/null | tr -d '\r')

# 2a. The registry refuses the handler's key (no lasting key under a volatile one), after
#     the ProgID is written: nothing is left behind.
handlers=${autoplay#HKCU\\}\\Handlers
status=0
output=$(w "$volatile" "$handlers" "$(winepath -w "$zip/camdrop-cli.exe" | tr -d '\r')" \
  autoplay --register 2>&1 | tr -d '\r') || status=$?
expect_eq "$status" 2 "refused: exit status"
grep -q 'camdrop-cli: AutoPlay: could not create HKEY_CURRENT_USER.*CamdropCopyOnArrival' \
  <<<"$output" || fail "refused: message '$output'"
has_key "$progid" && fail "refused: the ProgID was left"
for event in "${events[@]}"; do
  w reg query "$autoplay\\EventHandlers\\$event" /v CamdropCopyOnArrival >/dev/null 2>&1 &&
    fail "refused: $event names the handler"
done
for round in first again; do
  cli_run "$zip/camdrop-cli.exe" --register
  expect_eq "$status" 0 "register ($round): exit status"
  grep -qF "AutoPlay now offers $exe" <<<"$output" || fail "register ($round): message '$output'"
done
expect_eq "$(value "$handler" Action)" "Copy the recordings to a folder" "Action"
expect_eq "$(value "$handler" Provider)" "Camdrop" "Provider"
expect_eq "$(value "$handler" DefaultIcon)" "$exe,-102" "DefaultIcon"
w reg query "$handler" /v DefaultIcon | grep -q REG_EXPAND_SZ || fail "DefaultIcon's type"
expect_eq "$(value "$handler" InvokeProgID)" "Camdrop.CardArrival" "InvokeProgID"
expect_eq "$(value "$handler" InvokeVerb)" "open" "InvokeVerb"
expect_eq "$(value "$progid\\shell\\open\\command" '')" "\"$exe\" \"%1\"" "the verb's command"
for event in "${events[@]}"; do
  w reg query "$autoplay\\EventHandlers\\$event" /v CamdropCopyOnArrival >/dev/null 2>&1 ||
    fail "$event does not name the handler"
done
machine_hive | diff - <(echo "$machine_before") >&2 || fail "HKEY_LOCAL_MACHINE after --register"

# 3. Unregister: all of it goes, the other handler stays; a second time says nothing.
cli_run "$zip/camdrop-cli.exe" --unregister
expect_eq "$status" 0 "unregister: exit status"
grep -q 'camdrop-cli: AutoPlay no longer offers Camdrop' <<<"$output" ||
  fail "unregister: message '$output'"
has_key "$handler" && fail "the handler is still there"
has_key "$progid" && fail "the ProgID is still there"
for event in "${events[@]}"; do
  w reg query "$autoplay\\EventHandlers\\$event" /v CamdropCopyOnArrival >/dev/null 2>&1 &&
    fail "$event still names the handler"
done
w reg query "$autoplay\\EventHandlers\\ShowPicturesOnArrival" /v OtherHandler >/dev/null 2>&1 ||
  fail "the other program's handler went too"
cli_run "$zip/camdrop-cli.exe" --unregister
expect_eq "$status" 0 "unregister again: exit status"
expect_eq "$output" "" "unregister again: output"
machine_hive | diff - <(echo "$machine_before") >&2 || fail "HKEY_LOCAL_MACHINE after --unregister"

# 4. Neither or both options: bad usage.
for options in "" "--register --unregister"; do
  # shellcheck disable=SC2086
  cli_run "$zip/camdrop-cli.exe" $options
  expect_eq "$status" 2 "autoplay $options: exit status"
done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "autoplay: all checks passed"
