#!/usr/bin/env bash
# On a terminal (a pseudo-terminal made by script), copy and demux redraw one progress line
# on standard error, and standard output keeps its plain status lines.
# Usage: terminal_check.sh CAMDROP-CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$cli" sample-card card >/dev/null
cp "$here/../fixtures/demux/dvd.mpg" dvd.mpg
cp "$here/../fixtures/aspect/ps_4x3.mpg" ps.mpg
mkdir out

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Command | fewest drawings | a drawn line must match (extended regex); the small video
# gives one drawing when its split is over.
cases=(
  "copy --card card --to out --no-demux --overwrite|2|[^ ]+  (Copying|Fixing Aspect Ratio) +[0-9]+%.*  \|  [0-9] of 6 files, [0-9.]+ of [0-9.]+ KB"
  "demux dvd.mpg|1|dvd.mpg  Demultiplexing +[0-9]+%.*  \|  0 of 1 files, [0-9.]+ of [0-9.]+ KB"
  "fix-aspect --force ps.mpg|1|ps.mpg  (Copying|Fixing Aspect Ratio) +[0-9]+%.*  \|  0 of 1 files, [0-9.]+ of [0-9.]+ KB"
)
for case in "${cases[@]}"; do
  IFS='|' read -r command fewest line <<<"$case"
  # Standard output goes to a file; the typescript holds what reached the terminal.
  script -qec "\"$cli\" $command >stdout.txt" typescript.txt >/dev/null || fail "$command: exit status $?"
  redraws=$(tr '\r' '\n' <typescript.txt | grep -cE "^$line") || true
  [ "$redraws" -ge "$fewest" ] || fail "$command: $redraws progress lines on the terminal:
$(tr '\r' '\n' <typescript.txt)"
  grep -qE '[0-9]%|'$'\r' stdout.txt && fail "$command: percentages on standard output:
$(cat stdout.txt)"
  [ -s stdout.txt ] || fail "$command: nothing on standard output"
done

# With --quiet the terminal shows the progress and standard output only the summary.
script -qec "\"$cli\" copy --card card --to out --quiet --overwrite --all >stdout.txt" \
  typescript.txt >/dev/null ||
  fail "copy --quiet: exit status $?"
[ "$(wc -l <stdout.txt)" -eq 1 ] && grep -q '^6 files copied, 0 failed' stdout.txt ||
  fail "copy --quiet printed: $(cat stdout.txt)"

# The question about existing copies is asked on the terminal and offers its three answers:
# typed answer | the line that tells it | the copies' folder afterwards holds
mkdir asked
cp card/DCIM/100JVCGR/PIC_0001.JPG asked/PIC_100_001.JPG
echo other >asked/PIC_100_001.JPG
for case in "n|No|PIC_100_001.JPG" "k|Keep Both|PIC_100_001.JPG PIC_100_001_2.JPG" \
  "y|Yes|PIC_100_001.JPG"; do
  IFS='|' read -r typed told held <<<"$case"
  rm -f asked/PIC_100_001_2.JPG
  printf '%s\n' "$typed" | script -qec "\"$cli\" copy --card card --to asked --only PIC_0001.JPG \
    --no-rename-image-by-time" typescript.txt >/dev/null || true
  # The terminal does not echo the typed line's end: the answer follows the prompt.
  tr -d '\r' <typescript.txt | grep -q "^\[y/N/k\] (y: Yes, N: No, k: Keep Both) $told\$" || fail "'$typed' was not taken as $told:
$(cat typescript.txt)"
  [ "$(cd asked && echo *)" = "$held" ] || fail "after '$typed' the folder holds $(cd asked && echo *)"
  if [ "$typed" != y ]; then
    [ "$(cat asked/PIC_100_001.JPG)" = other ] || fail "'$typed' replaced the file there"
  fi
done

# The line's width comes from the terminal, which shells don't export as COLUMNS: on 160
# columns a long line is drawn whole; on 80, or with COLUMNS=80 given to the run, it is cut,
# the job's sizes first (its file count, and the step's speed and time left, stay longest).
long=a_long_recording_name_01.mpg # 28 characters: drawn whole, its line longer than 80
cp ps.mpg "$long"
whole="^$long  Fixing Aspect Ratio +[0-9]+%.*  \|  0 of 1 files, [0-9.]+ of [0-9.]+ KB"
cut="^$long  Fixing Aspect Ratio +[0-9]+%.*  \|  0 of 1 files *$"
for case in "160||$whole" "160|80|$cut" "80||$cut"; do
  IFS='|' read -r cols columns line <<<"$case"
  set_columns=${columns:+COLUMNS=$columns}
  run="env -u COLUMNS $set_columns \"$cli\" fix-aspect --force $long >stdout.txt"
  script -qec "stty cols $cols rows 24; $run" typescript.txt >/dev/null ||
    fail "fix-aspect on $cols columns: exit status $?"
  drawn=$(tr '\r' '\n' <typescript.txt | grep -E "^$long  ") || true
  grep -qE "$line" <<<"$drawn" && ! grep -qvE "$line|^ *$" <<<"$drawn" ||
    fail "on $cols columns${columns:+ with COLUMNS=$columns}, the progress lines are:
$drawn"
done

exit $((failures > 0))
