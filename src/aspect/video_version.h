// Tells MPEG-2 video (ISO/IEC 13818-2) from MPEG-1 video (ISO/IEC 11172-2) by the video
// itself: in MPEG-2 the first sequence header is followed at once by a sequence extension;
// a stream whose first sequence header is followed by anything else is MPEG-1. Kept for
// each video stream 0xE0 to 0xEF.
#pragma once

#include <array>
#include <cstdint>

#include "mpeg/start_codes.h"

namespace camdrop {

class VideoVersions {
 public:
  // The next start code of `stream`. True when the byte after its value byte is needed to
  // tell (an extension right after the first sequence header): hand it to ExtensionByte.
  bool StartCode(int stream, std::uint8_t code) {
    State& state = StateOf(stream);
    switch (state) {
      case State::kNoHeader:
        if (code == mpeg::kSequenceHeaderCode) state = State::kAfterHeader;
        return false;
      case State::kAfterHeader:
        state = code == mpeg::kExtensionStartCode ? State::kExtension : State::kMpeg1;
        return state == State::kExtension;
      case State::kExtension:  // its byte never came
        state = State::kMpeg1;
        return false;
      default: return false;
    }
  }

  // The byte after the extension start code that followed the first sequence header.
  void ExtensionByte(int stream, std::uint8_t byte) {
    State& state = StateOf(stream);
    if (state != State::kExtension) return;
    state = (byte >> 4) == mpeg::kSequenceExtensionId ? State::kMpeg2 : State::kMpeg1;
  }

  // True once the stream is known to be MPEG-2.
  bool IsMpeg2(int stream) const { return states_[Index(stream)] == State::kMpeg2; }

 private:
  enum class State : std::uint8_t { kNoHeader, kAfterHeader, kExtension, kMpeg2, kMpeg1 };

  static std::size_t Index(int stream) { return static_cast<std::size_t>(stream) & 0x0F; }
  State& StateOf(int stream) { return states_[Index(stream)]; }

  std::array<State, 16> states_{};
};

}  // namespace camdrop
