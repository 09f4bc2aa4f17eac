#!/usr/bin/env bash
# camdrop-cli fix-aspect repairs the file itself: through a symbolic link the target is
# repaired and the link stays, every hard link sees the repair, the owner, mode and times
# stay, nothing beside the file is made or touched (a NAME.part of the user's own), and a
# second run changes nothing. Files that are not MPEG-2 video are refused, with or without
# --force, and left byte for byte as they were. On Linux, with preload libraries given,
# also a disk that damages a written byte (the read-back says so, status 1) and one whose
# writes fail halfway (how many headers were rewritten, the file's time kept; a second run
# finishes the rest).
# Usage: fix_aspect_check.sh CAMDROP-CLI WORK_FOLDER VIDEO [RUNNER]
#   VIDEO: a widescreen video labelled 4:3 with 25 sequence headers (small_packets.mpg),
#          in tests/fixtures/aspect, beside the other fixtures' folders
#   CORRUPT_WRITE_LAYER, FAULT_INJECT_LAYER (environment): the preload libraries, if any
set -euo pipefail
cli=$(realpath "$1")
work=$2
video=$(realpath "$3")
fixtures=$(dirname "$video")/..
runner=${4:-}
rm -rf "$work"
mkdir -p "$work"
cd "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs camdrop-cli with the environment before `--`, output to out.txt; prints the status.
run() {
  local environment=()
  while [ "$1" != "--" ]; do environment+=("$1"); shift; done
  shift
  local status=0
  env ${environment[@]+"${environment[@]}"} $runner "$cli" "$@" >out.txt 2>&1 || status=$?
  echo "$status"
}
# Expects the status and a line of out.txt matching `line` (extended regex).
expect() {
  local what=$1 status=$2 want=$3 line=$4
  [ "$status" = "$want" ] || fail "$what: exit status $status, expected $want: $(cat out.txt)"
  grep -qE "^$line"$'\r?$' out.txt || fail "$what: no line '$line' in: $(cat out.txt)"
}
same() { cmp -s "$1" "$2"; }
identity() { stat -c '%i %h %U %a %Y' "$1"; }

# The repair as it must end: 25 bytes, each 0x23 (4:3) made 0x33 (16:9).
cp "$video" reference.mpg
expect "reference" "$(run -- fix-aspect reference.mpg)" 0 \
  "reference.mpg: 25 sequence headers rewritten"
# cmp -l: one line per differing byte, "offset-from-1 old new" in octal.
differences=$(cmp -l "$video" reference.mpg) || true
changes=$(awk '$2 != 43 || $3 != 63 { odd = 1 }
               END { print NR, odd + 0 }' <<<"$differences")
[ "$changes" = "25 0" ] || fail "reference: (changed bytes, odd ones) are $changes"
second=$(awk 'NR == 2 { print $1 - 1 }' <<<"$differences")

# A symbolic link: the target is repaired, the link stays a link.
cp "$video" target.mpg
ln -s target.mpg link.mpg
expect "link" "$(run -- fix-aspect link.mpg)" 0 "link.mpg: 25 sequence headers rewritten"
[ -L link.mpg ] || fail "link: no longer a symbolic link"
same target.mpg reference.mpg || fail "link: the target is not repaired"

# Hard links, another owner, mode 0640, old times: the same file, with all of them.
cp "$video" one.mpg
ln one.mpg two.mpg
chown nobody one.mpg
chmod 0640 one.mpg
touch -d "2001-02-03 04:05:06" one.mpg
before=$(identity one.mpg)
expect "identity" "$(run -- fix-aspect one.mpg)" 0 "one.mpg: 25 sequence headers rewritten"
[ "$(identity one.mpg)" = "$before" ] || fail "identity: $before became $(identity one.mpg)"
same two.mpg reference.mpg || fail "identity: the other hard link does not see the repair"

# A NAME.part of the user's own beside the file: left as it is.
cp "$video" own.mpg
echo "my notes" >own.mpg.part
expect "own part" "$(run -- fix-aspect own.mpg)" 0 "own.mpg: 25 sequence headers rewritten"
[ "$(cat own.mpg.part)" = "my notes" ] || fail "own part: the user's own.mpg.part was changed"
same own.mpg reference.mpg || fail "own part: not repaired"

# A second run, with and without --force: nothing to do, nothing written, times kept.
cp reference.mpg again.mpg
touch -d "2001-02-03 04:05:06" again.mpg
before=$(identity again.mpg)
expect "second run" "$(run -- fix-aspect again.mpg)" 0 \
  "again.mpg: not a widescreen video labelled 4:3, left as it is.*"
expect "second run, --force" "$(run -- fix-aspect --force again.mpg)" 0 \
  "again.mpg: every sequence header already says 16:9, nothing to do"
[ "$(identity again.mpg)" = "$before" ] || fail "second run: $before became $(identity again.mpg)"
same again.mpg reference.mpg || fail "second run: the file changed"

# Not MPEG-2 video, with and without --force: refused, the bytes and times as they were. A
# ZIP that stores the widescreen video, a text and data that hold a sequence header and its
# extension (the data's from its first byte), MPEG-1 as a program and as a video stream, a
# JPEG.
zip -0 -q -X -j stored.zip "$video"
header='\x00\x00\x01\xb3\x2d\x01\xe0\x23\x12\x34\x57\xe0\x00\x00\x01\xb5\x14\x8a\x00\x01\x80\x00'
printf "notes\n$header\nmore notes\n" >notes.txt
{ printf '\x00\x00\x01\xb3'; cat "$video"; } >data.bin
cp "$fixtures/demux/mpeg1.mpg" mpeg1.mpg
cp "$fixtures/demux/mpeg1.ref.m1v" mpeg1.m1v
cp "$fixtures/demux/still.jpg" still.jpg
for name in stored.zip notes.txt data.bin mpeg1.mpg mpeg1.m1v still.jpg; do
  cp "$name" "kept-$name"
  touch -d "2001-02-03 04:05:06" "$name"
  before=$(identity "$name")
  for force in "" --force; do
    expect "$name $force" "$(run -- fix-aspect $force "$name")" 1 \
      "$name: not an MPEG-2 video; the file is unchanged"
  done
  same "$name" "kept-$name" || fail "$name: changed"
  [ "$(identity "$name")" = "$before" ] || fail "$name: $before became $(identity "$name")"
done
unzip -tqq stored.zip || fail "stored.zip: fails its check"

# A disk that damages the second header's byte on its way: the read-back finds it.
if [ -n "${CORRUPT_WRITE_LAYER:-}" ]; then
  cp "$video" damaged.mpg
  expect "damaged write" "$(run LD_PRELOAD="$CORRUPT_WRITE_LAYER" CORRUPT_WRITE_PATH=damaged.mpg \
    CORRUPT_WRITE_OFFSET="$second" -- fix-aspect damaged.mpg)" 1 \
    "damaged.mpg: the repair failed: the bytes read back from the disk are not those written.*"
  grep -q "headers rewritten$" out.txt && fail "damaged write: reported rewritten: $(cat out.txt)"
fi

# Writes that fail after 12 of the 25 bytes: said so, and a second run finishes the rest;
# the file keeps its time through both.
if [ -n "${FAULT_INJECT_LAYER:-}" ]; then
  cp "$video" halfway.mpg
  touch -d "2001-02-03 04:05:06" halfway.mpg
  before=$(identity halfway.mpg)
  expect "failed writes" "$(run LD_PRELOAD="$FAULT_INJECT_LAYER" \
    CAMDROP_FAULTS="write,halfway.mpg,12,EIO" -- fix-aspect halfway.mpg)" 1 \
    "halfway.mpg: the repair could not be written: 12 of 25 sequence headers rewritten; \
running fix-aspect again finishes the rest"
  [ "$(identity halfway.mpg)" = "$before" ] ||
    fail "failed writes: $before became $(identity halfway.mpg)"
  expect "failed writes, again" "$(run -- fix-aspect halfway.mpg)" 0 \
    "halfway.mpg: 13 sequence headers rewritten"
  same halfway.mpg reference.mpg || fail "failed writes: the second run did not finish it"
  [ "$(identity halfway.mpg)" = "$before" ] ||
    fail "failed writes, again: $before became $(identity halfway.mpg)"
fi

exit $((failures > 0))
