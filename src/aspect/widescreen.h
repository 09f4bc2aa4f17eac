// Finds camcorder videos that are widescreen but whose MPEG-2 sequence headers say 4:3.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace camdrop {

// True when the first sequence header of the video at `path` says 4:3 and the first
// sequence display extension of its video stream gives another width (or there is none):
// its copy needs the aspect patch. The video streams are read through the packets
// (aspect/video_stream.h), so headers that packets split count and start codes in other
// streams don't; MPEG-1 video (in MPEG-1 packs, one whose first sequence header is not
// followed by a sequence extension) gives false. The file is only read, to its end when it
// has no sequence display extension; every failure gives false.
bool IsMislabelledWidescreen(const std::string& path);

// What the widescreen test tells of a video.
struct WidescreenVerdict {
  bool mislabelled = false;  // IsMislabelledWidescreen's answer: the copy needs the patch
  bool says16By9 = false;    // the first sequence header says 16:9
  // False when only the start of the video was read and the rest may still change the
  // answer: no first sequence header yet, or one that says 4:3 with no sequence display
  // extension yet, or no packs or packets yet. The answers are then those of the bytes read.
  bool settled = true;
};

// The scan reads this much of each video, as the list's pictures do: enough for the
// sequence headers and extensions at the start of any camcorder's clip, little enough that
// a whole card is listed at once from a slow card reader.
inline constexpr std::uint64_t kWidescreenScanBytes = 4u << 20;

// The widescreen test of the first `bound` bytes of the video at `path`, which are all that
// is read. When it is settled, its answers are those of the whole file.
WidescreenVerdict TestWidescreenStart(const std::string& path,
                                      std::uint64_t bound = kWidescreenScanBytes);

// The widescreen test of a video read once, block by block, as a copy reads it: the test
// goes through the blocks on a thread of its own, so the reading never waits for it (only
// when it falls far behind). Its verdict is IsMislabelledWidescreen's, and settled, for a
// file holding the bytes given.
class WidescreenWatch {
 public:
  // `length`: the video's length as the copy begins.
  explicit WidescreenWatch(std::uint64_t length);
  ~WidescreenWatch();  // a watch that was not finished stops
  WidescreenWatch(const WidescreenWatch&) = delete;
  WidescreenWatch& operator=(const WidescreenWatch&) = delete;

  // Memory to read the next `size` bytes of the video into, lent until the next Take, so
  // that handing them on copies nothing; empty when there is none to lend.
  std::span<std::uint8_t> Space(std::size_t size);
  // The next bytes of the video, in order: in the memory that Space lent, or anywhere.
  void Take(std::span<const std::uint8_t> bytes);
  // The video has ended: the verdict of all the bytes taken, once the test has gone
  // through them.
  WidescreenVerdict Finish();

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace camdrop
