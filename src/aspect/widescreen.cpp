#include "aspect/widescreen.h"

#include <cstdint>

#include "aspect/mpeg_video_codes.h"
#include "aspect/video_headers.h"
#include "aspect/video_stream.h"

namespace camdrop {

namespace {

// Reads the first sequence header of the video stream, then its first sequence display
// extension. Every group of bytes goes to the start of one work area, as reads into it
// would, so a stream that ends inside the extension leaves the earlier bytes behind.
class WidescreenTest final : public HeaderHandler {
 public:
  int BytesWanted(std::uint8_t code, std::int64_t) override {
    if (!haveHeader_) return code == mpeg::kSequenceHeaderCode ? 4 : 0;
    return code == mpeg::kExtensionStartCode ? 1 : 0;
  }

  int Collected(const HeaderBytes& header) override {
    if (header.code == mpeg::kSequenceHeaderCode) {
      Place(header, 0, 4);
      haveHeader_ = true;
      horizontal_ = w_[0] * 16u + (w_[1] >> 4);  // horizontal_size_value
      aspect_ = w_[3] >> 4;                     // aspect_ratio_information
      return 0;
    }
    if (header.count == 1) {
      if ((header.bytes[0] >> 4) != mpeg::kSequenceDisplayExtensionId) return 0;
      // colour_description: colour_primaries, transfer_characteristics and
      // matrix_coefficients come before the sizes.
      return (header.bytes[0] & 1) != 0 ? 7 : 4;
    }
    Display(header);
    return 0;
  }

  void CutShort(const HeaderBytes& header) override {
    if (haveHeader_ && header.code == mpeg::kExtensionStartCode && header.count >= 1) Display(header);
  }

  bool Done() override { return done_; }

  bool Answer() const { return haveHeader_ && aspect_ == mpeg::kAspect4By3 && displayWidth_ != horizontal_; }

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
  bool haveHeader_ = false;
  bool done_ = false;
  unsigned horizontal_ = 0;
  unsigned aspect_ = 0;
  unsigned displayWidth_ = 0;
};

}  // namespace

bool IsMislabelledWidescreen(const std::string& path) {
  WidescreenTest test;
  VideoHeaderScanner scanner(test);
  // Read only: a write-protected card or a read-only file must still be tested.
  VideoRead read = ScanVideoStream(path, scanner, test);
  return read.opened && !read.mpeg1 && test.Answer();
}

}  // namespace camdrop
