// Finds every MPEG-2 sequence header in the video stream of a file, with byte 3 of each
// (aspect_ratio_information and frame_rate_code) and where it lies in the file.
//
// A large MPEG-2 program stream is walked in parts, each by a thread of its own from the
// first pack header after its share of the file begins. The walk of each part goes on
// past the next part's pack header until it has found a few start codes there, and the
// two parts are joined at the first start code both found: from a start code on, two
// walks of the same packets find the same codes. Where a walk steps over the next part's
// pack header (a pack start code inside a payload) or the parts find no code in common,
// the file is walked again from its start, so the answer is always the one walk's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aspect/video_stream.h"
#include "common/progress.h"

namespace camdrop {

struct SequenceHeaderAt {
  std::int64_t valueOffset = 0;  // the start code's value byte, B3
  std::int64_t byte3Offset = 0;  // byte 3 after it (packets may lie between)
  std::uint8_t byte3 = 0;
};

struct SequenceHeaderSearch {
  VideoRead read;
  bool cancelled = false;
  bool cutShort = false;                  // the stream ended before byte 3 of its last header
  int parts = 1;                          // walks whose headers make up the answer
  std::vector<SequenceHeaderAt> headers;  // by increasing offset
};

// Headers handed on while a search in parts runs, each from its part's thread, so that
// they can be written while the rest is still searched. A part hands on the headers of its
// own share of the file that no other walk reads: all of the first part's (it is the one
// walk), and in the others those past the reach of the part before. Every one of them is in
// the answer, unless Undo is called (from the calling thread, after the parts have ended):
// then the file is to be as it was, since it is searched again from its start.
class EarlyHeaders {
 public:
  virtual void Begin(int parts) = 0;  // before the parts start
  virtual void Take(int part, const SequenceHeaderAt& header) = 0;
  virtual void Undo() = 0;

 protected:
  ~EarlyHeaders() = default;
};

// Progress (from the calling thread) goes to the percent of the file walked; the cancel
// flag is looked at once per sequence header. A cancelled search undoes its early headers.
SequenceHeaderSearch FindSequenceHeaders(const std::string& path, const ProgressCallback& progress,
                                         const CancelFlag* cancelFlag,
                                         EarlyHeaders* early = nullptr);

// How files are split: into at most `mostParts` (0: one per processor, at most
// kMostParts), none smaller than `leastPartBytes`; a part whose walk gets `joinBytes` past
// its end without meeting the next part gives up. Tests and fuzzing make parts of a few
// bytes so that the joins fall everywhere; {} brings back the defaults.
inline constexpr int kMostParts = 8;
struct SplitSearch {
  int mostParts = 0;
  std::int64_t leastPartBytes = std::int64_t{64} << 20;
  std::int64_t joinBytes = std::int64_t{1} << 20;
};
void SetSplitSearch(SplitSearch split);
SplitSearch CurrentSplitSearch();

}  // namespace camdrop
