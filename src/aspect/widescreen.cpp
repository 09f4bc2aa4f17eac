#include "aspect/widescreen.h"

#include <cstdint>

#include "aspect/video_headers.h"
#include "aspect/video_stream.h"
#include "aspect/video_version.h"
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
    if (haveHeader_ && header.code == mpeg::kExtensionStartCode && header.count >= 1)
      Display(header);
  }

  bool Done() override { return done_; }
  void Mpeg1Packs() override { mpeg1Packs_ = true; }

  bool Answer() const {
    if (mpeg1Packs_ && !versions_.IsMpeg2(stream_)) return false;  // MPEG-1 video
    return haveHeader_ && aspect_ == mpeg::kAspect4By3 && displayWidth_ != horizontal_;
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
  unsigned horizontal_ = 0;
  unsigned aspect_ = 0;
  unsigned displayWidth_ = 0;
};

}  // namespace

bool IsMislabelledWidescreen(const std::string& path) {
  WidescreenTest test;
  // Read only: a write-protected card or a read-only file must still be tested.
  const VideoRead read = ScanVideoStream(path, test);
  return read.opened && test.Answer();
}

}  // namespace camdrop
