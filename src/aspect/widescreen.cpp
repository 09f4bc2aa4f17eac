#include "aspect/widescreen.h"

#include <cstdint>
#include <exception>
#include <thread>

#include "aspect/block_feed.h"
#include "aspect/video_headers.h"
#include "aspect/video_stream.h"
#include "aspect/video_version.h"
#include "mpeg/container_probe.h"
#include "mpeg/start_codes.h"

namespace camdrop {

namespace {

// Reads the first sequence header of the file, then the first sequence display extension
// of the video stream it belongs to. Every group of bytes goes to the start of one work
// area, as reads into it would, so a stream that ends inside the extension leaves the
// earlier bytes behind. In MPEG-1 packs, what follows the header tells whether the video
// is MPEG-2 at all.
class WidescreenTest final : public HeaderHandler {
 public:
  int BytesWanted(std::uint8_t code, std::int64_t, int stream) override {
    if (stream_ == 0) {
      if (code != mpeg::kSequenceHeaderCode) return 0;
      stream_ = stream;
      versions_.StartCode(stream, code);
      return 4;
    }
    if (stream != stream_ || !haveHeader_) return 0;
    // The extension's first byte serves both: its identifier tells the version too.
    versions_.StartCode(stream, code);
    return code == mpeg::kExtensionStartCode ? 1 : 0;
  }

  int Collected(const HeaderBytes& header) override {
    if (header.code == mpeg::kSequenceHeaderCode) {
      Place(header, 0, 4);
      haveHeader_ = true;
      horizontal_ = w_[0] * 16u + (w_[1] >> 4);  // horizontal_size_value
      aspect_ = w_[3] >> 4;                      // aspect_ratio_information
      return 0;
    }
    if (header.count == 1) {
      versions_.ExtensionByte(header.stream, header.bytes[0]);
      if ((header.bytes[0] >> 4) != mpeg::kSequenceDisplayExtensionId) return 0;
      // colour_description: colour_primaries, transfer_characteristics and
      // matrix_coefficients come before the sizes.
      return (header.bytes[0] & 1) != 0 ? 7 : 4;
    }
    Display(header);
    return 0;
  }

  void CutShort(const HeaderBytes& header) override {
    if (haveHeader_ && header.code == mpeg::kExtensionStartCode && header.count >= 1) {
      Display(header);
      displayCutShort_ = true;
    }
  }

  bool Done() override { return done_; }
  void Mpeg1Packs() override { mpeg1Packs_ = true; }

  // With `cut`, the stream was cut short by a read limit, not by the file's end: an
  // extension that it cut short is none yet.
  bool Answer(bool cut) const {
    if (mpeg1Packs_ && !versions_.IsMpeg2(stream_)) return false;  // MPEG-1 video
    const unsigned display = cut && displayCutShort_ ? 0 : displayWidth_;
    return haveHeader_ && aspect_ == mpeg::kAspect4By3 && display != horizontal_;
  }

  bool Says16By9() const { return haveHeader_ && aspect_ == mpeg::kAspect16By9; }

  // Whether the rest of the stream can still change the answers: not once the first
  // sequence display extension has come whole, nor once the first header says other than
  // 4:3.
  bool Decided() const {
    return (done_ && !displayCutShort_) || (haveHeader_ && aspect_ != mpeg::kAspect4By3);
  }

 private:
  void Place(const HeaderBytes& header, int from, int count) {
    for (int i = 0; i < count && from + i < header.count; ++i) w_[i] = header.bytes[from + i];
  }

  // header.bytes: the identifier byte, the colour bytes if any, the four size bytes.
  void Display(const HeaderBytes& header) {
    Place(header, 0, 1);
    const bool colour = (header.bytes[0] & 1) != 0;
    if (colour) Place(header, 1, 3);
    Place(header, colour ? 4 : 1, 4);
    displayWidth_ = w_[0] * 64u + (w_[1] >> 2);  // display_horizontal_size
    done_ = true;
  }

  std::uint8_t w_[4] = {};
  int stream_ = 0;  // of the first sequence header; 0 until it is found
  VideoVersions versions_;
  bool mpeg1Packs_ = false;
  bool haveHeader_ = false;
  bool done_ = false;
  bool displayCutShort_ = false;  // the stream ended inside the display extension
  unsigned horizontal_ = 0;
  unsigned aspect_ = 0;
  unsigned displayWidth_ = 0;
};

WidescreenVerdict VerdictOf(const WidescreenTest& test, const VideoRead& read) {
  WidescreenVerdict verdict;
  verdict.mislabelled = read.opened && test.Answer(read.cut);
  verdict.says16By9 = read.opened && test.Says16By9();
  // Cut short by the limit, a stream without packs or packets may yet have some after it,
  // which would make it another stream altogether. A file that could not be read is left to
  // the copy, which reads it whole.
  verdict.settled =
      read.opened && !read.readFailed && !(read.cut && (read.wholeStream || !test.Decided()));
  return verdict;
}

}  // namespace

bool IsMislabelledWidescreen(const std::string& path) {
  WidescreenTest test;
  // Read only: a write-protected card or a read-only file must still be tested.
  const VideoRead read = ScanVideoStream(path, test);
  return read.opened && test.Answer(false);
}

WidescreenVerdict TestWidescreenStart(const std::string& path, std::uint64_t bound) {
  WidescreenTest test, whole;
  const auto limit =
      bound < static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(bound) : INT64_MAX;
  const VideoRead read = ScanVideoStreamOnce(path, test, whole, limit);
  WidescreenVerdict verdict = VerdictOf(read.wholeStream ? whole : test, read);
  // A file shorter than a run of sync bytes counts as a transport stream with fewer of
  // them: a bound that short can make the start of another file look like one.
  if (read.cut && read.container == Container::kTransportStream &&
      limit < std::int64_t{kTransportSyncRun} * mpeg::kTimeCodedPacketSize) {
    verdict.settled = false;
  }
  return verdict;
}

struct WidescreenWatch::Run {
  explicit Run(std::uint64_t length)
      : feed(length < static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(length)
                                                            : INT64_MAX) {}

  // On the watch's thread.
  void Test() {
    try {
      WidescreenTest test, whole;
      const VideoRead read = ScanVideoStream(feed, test, whole);
      verdict = VerdictOf(read.wholeStream ? whole : test, read);
    } catch (const std::exception&) {
      verdict.settled = false;  // no memory: the test could not tell
    }
    feed.Close();
  }

  BlockFeed feed;
  WidescreenVerdict verdict;
  std::thread thread;
};

WidescreenWatch::WidescreenWatch(std::uint64_t length) : run_(std::make_unique<Run>(length)) {
  run_->thread = std::thread([run = run_.get()] { run->Test(); });
}

WidescreenWatch::~WidescreenWatch() {
  if (!run_->thread.joinable()) return;
  run_->feed.Abandon();
  run_->thread.join();
}

std::span<std::uint8_t> WidescreenWatch::Space(std::size_t size) { return run_->feed.Space(size); }

void WidescreenWatch::Take(std::span<const std::uint8_t> bytes) { run_->feed.Append(bytes); }

WidescreenVerdict WidescreenWatch::Finish() {
  if (run_->thread.joinable()) {
    run_->feed.Finish();
    run_->thread.join();
  }
  return run_->verdict;
}

}  // namespace camdrop
