// Reads the video elementary streams of a file through its packet structure: MPEG program
// streams (from the first pack header), transport streams (from the first run of sync
// bytes, 188 or 192 bytes apart) or, with neither, the whole file taken as the video
// stream itself. Every video stream, 0xE0 to 0xEF, is looked at, each apart from the
// others; the payload of other streams never reaches the scanners, so their bytes can't be
// taken for video headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "aspect/video_headers.h"

namespace camdrop {

struct VideoRead {
  bool opened = false;      // false: missing, unreadable or no memory
  bool mpeg1Packs = false;  // a program stream of MPEG-1 packs (the handler was told)
  bool readFailed = false;  // an I/O error ended the read early
};

// Walks the file and hands every byte of its video streams to `handler` through a scanner
// for each, then ends them, unless the handler was done first.
VideoRead ScanVideoStream(const std::string& path, HeaderHandler& handler);

// The size of the reads; small so that the buffer stays in the processor's cache. Tests
// and fuzzing make it a few bytes so that reads end inside every header.
inline constexpr int kVideoReadBlockSize = 128 * 1024;
void SetVideoReadBlockSize(int bytes);  // 0 brings back kVideoReadBlockSize
int VideoReadBlockSize();

}  // namespace camdrop
