#!/usr/bin/env bash
# Makes the sample card's clips and stills with ffmpeg. The output is committed; run this
# only to make them again (the bytes may differ between ffmpeg versions).
#
#   plain-4x3.mod   MPEG-2 program stream, 352x240, 4:3, with a sequence display extension
#                   whose display size equals the coded size: a true 4:3 recording.
#   wide-4x3.mod    the same encoding, then every sequence display extension's
#                   display_horizontal_size set to 264 instead of 352. Aspect code 4:3 with
#                   a display width that differs from the coded width is how the camcorder
#                   marks its widescreen recordings.
#   still-a.jpg, still-b.jpg   small JPEG stills.
set -euo pipefail
cd "$(dirname "$0")"

encode() {  # encode OUTPUT FREQUENCY
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=352x240:rate=30000/1001:duration=0.5" \
    -f lavfi -i "sine=frequency=$2:duration=0.5:sample_rate=48000" \
    -c:v mpeg2video -b:v 150k -g 15 -aspect 4:3 -seq_disp_ext always \
    -c:a ac3 -b:a 64k -ac 1 -f vob -fflags +bitexact "$1"
}

encode plain-4x3.mod 440
encode wide-4x3.mod 660

# Rewrites display_horizontal_size (14 bits after extension id, video format, colour flag and,
# when present, three colour bytes) in each sequence display extension (00 00 01 B5, id 2).
python3 - wide-4x3.mod 264 <<'PY'
import sys
path, width = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
count, i = 0, data.find(b'\x00\x00\x01\xb5')
while i >= 0:
    p = i + 4
    if data[p] >> 4 == 2:
        if data[p] & 1:
            p += 3
        p += 1
        # display_horizontal_size: 8 bits of byte p, then the top 6 bits of byte p + 1.
        data[p] = (width >> 6) & 0xFF
        data[p + 1] = ((width & 0x3F) << 2) | (data[p + 1] & 0x03)
        count += 1
    i = data.find(b'\x00\x00\x01\xb5', i + 4)
assert count > 0, 'no sequence display extension'
open(path, 'wb').write(data)
PY

ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=160x120:duration=1" \
  -frames:v 1 -q:v 8 -fflags +bitexact still-a.jpg
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "smptebars=size=160x120:duration=1" \
  -frames:v 1 -q:v 8 -fflags +bitexact still-b.jpg
