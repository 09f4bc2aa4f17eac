#!/usr/bin/env bash
# SIGINT and SIGTERM during the copy of a large video, and during the repair of one, stop
# the work as the window's cancel does: exit status 130 or 143, the summary printed, no
# temporary file left and no partial file under a final name; the card stays as it was, and
# so does the file being repaired when the signal comes before its first write.
# Under Wine (RUNNER: scripts/wine-run.sh) only SIGINT: it reaches the program as Ctrl-C,
# while Windows has no SIGTERM and Wine ends the process on it.
# Usage: interrupt_check.sh CAMDROP-CLI WORK_FOLDER [RUNNER]
set -euo pipefail
cli=$(realpath "$1")
work=$2
runner=${3:-}
rm -rf "$work"
mkdir -p "$work"
cd "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A large video: a real clip, then a long hole. The widescreen test stops at the clip's
# first header, while copying the whole file takes long enough to be interrupted.
$runner "$cli" sample-card card >/dev/null
big=card/SD_VIDEO/PRG001/MOV001.MOD
truncate -s 3G "$big"
fingerprint() { echo "$(stat -c %s "$1") $(head -c 1048576 "$1" | sha256sum)"; }
card_before=$(fingerprint "$big")

# Runs the command in the background, waits until `ready` succeeds, then sends the signal;
# prints the exit status.
interrupt() {
  local signal=$1 ready=$2
  shift 2
  $runner "$cli" "$@" >stdout.txt 2>stderr.txt &
  local pid=$!
  until $ready; do
    kill -0 "$pid" 2>/dev/null || break
  done
  kill -s "$signal" "$pid" 2>/dev/null || true
  local status=0
  wait "$pid" || status=$?
  echo "$status"
}
copy_started() { compgen -G "out/*.part" >/dev/null; }
# The repair writes into the file itself: it has begun once a process holds the file open
# (under Wine, one of the emulator's processes).
repair_started() {
  [ -n "$(find /proc/[0-9]*/fd -lname "$PWD/video.mpg" -print -quit 2>/dev/null)" ]
}

# A large video to repair: the clip every 64 MiB of a 3 GiB file, holes between, so that
# the repair's search meets a header, where it looks at the signal, every 64 MiB.
$runner "$cli" sample-card clip-card >/dev/null
clip=clip-card/SD_VIDEO/PRG001/MOV001.MOD
make_video() {
  rm -f video.mpg
  for ((mib = 0; mib < 3072; mib += 64)); do
    dd if="$clip" of=video.mpg bs=1M seek=$mib conv=notrunc status=none
  done
  truncate -s 3G video.mpg
}

# signal | exit status
cases=("INT|130" "TERM|143")
[ -z "$runner" ] || cases=("INT|130")
for case in "${cases[@]}"; do
  signal=${case%|*}
  want=${case#*|}

  # copy: the big video is the job's first file.
  rm -rf out && mkdir out
  status=$(interrupt "$signal" copy_started copy --card card --to out --mpg --no-demux \
    --no-rename-video-by-time --overwrite)
  [ "$status" = "$want" ] || fail "copy, SIG$signal: exit status $status, expected $want"
  left=$(find out -type f | sort | tr '\n' ' ')
  [ -z "$left" ] || fail "copy, SIG$signal: files left in the destination: $left"
  grep -q '^Interrupted: 0 files copied, 0 failed' stdout.txt ||
    fail "copy, SIG$signal: no summary: $(cat stdout.txt)"
  grep -q ': Done' stdout.txt && fail "copy, SIG$signal: a file reported done: $(cat stdout.txt)"
  [ "$(fingerprint "$big")" = "$card_before" ] || fail "copy, SIG$signal: the card changed"

  # fix-aspect: interrupted in its search, before it writes, the file stays as it was and
  # nothing is made beside it.
  make_video
  video_before=$(fingerprint video.mpg)
  status=$(interrupt "$signal" repair_started fix-aspect --force video.mpg)
  [ "$status" = "$want" ] || fail "fix-aspect, SIG$signal: exit status $status, expected $want"
  left=$(compgen -G "video.mpg.*" | tr '\n' ' ') || true
  [ -z "$left" ] || fail "fix-aspect, SIG$signal: files left beside it: $left"
  [ "$(fingerprint video.mpg)" = "$video_before" ] ||
    fail "fix-aspect, SIG$signal: the file changed"
  grep -q '^video.mpg: interrupted; the file is unchanged' stdout.txt ||
    fail "fix-aspect, SIG$signal: no word on the file: $(cat stdout.txt)"
  grep -q '^Interrupted: 0 fixed' stdout.txt || fail "fix-aspect, SIG$signal: no summary: $(cat stdout.txt)"
done

exit $((failures > 0))
