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
#include "mpeg/container_probe.h"
#include "mpeg/reader_source.h"

namespace camdrop {

struct VideoRead {
  bool opened = false;      // false: missing, unreadable or no memory
  bool mpeg1Packs = false;  // a program stream of MPEG-1 packs (the handler was told)
  bool readFailed = false;  // an I/O error ended the read early
  bool cut = false;         // the read limit ended the read: the file goes on past it
  Container container = Container::kNone;  // what the stream was walked as
  bool wholeStream = false;  // taken as the video stream itself: no packs or packets found
};

// Walks the file and hands every byte of its video streams to `handler` through a scanner
// for each, then ends them, unless the handler was done first.
VideoRead ScanVideoStream(const std::string& path, HeaderHandler& handler);

// The same walk over a stream that is read once, from its start, as `source` gives it, and
// no further than `readLimit` (the stream is taken for one that ends there). With neither
// packs nor packets, which is known only at the end, it is too late to go back to the
// start, so `whole` is handed every byte as the video stream itself while the container is
// looked for: `whole` then holds the answer (wholeStream), else `handler`.
VideoRead ScanVideoStream(ReaderSource& source, HeaderHandler& handler, HeaderHandler& whole,
                          std::int64_t readLimit = INT64_MAX);

// The same walk over the file at `path`, read once.
VideoRead ScanVideoStreamOnce(const std::string& path, HeaderHandler& handler, HeaderHandler& whole,
                              std::int64_t readLimit = INT64_MAX);

// The size of the reads; small so that the buffer stays in the processor's cache. Tests
// and fuzzing make it a few bytes so that reads end inside every header.
inline constexpr int kVideoReadBlockSize = 128 * 1024;
void SetVideoReadBlockSize(int bytes);  // 0 brings back kVideoReadBlockSize
int VideoReadBlockSize();

}  // namespace camdrop
