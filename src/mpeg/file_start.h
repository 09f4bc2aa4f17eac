// What a file is from its very first byte: an MPEG program stream (ISO/IEC 13818-1 or
// 11172-1 packs), a transport stream, an MPEG-2 video elementary stream (ISO/IEC 13818-2),
// or something else. Unlike the container probe, which looks for a stream anywhere, this
// takes nothing but a stream that starts the file: a ZIP, a text or any other file that
// holds MPEG bytes somewhere inside is something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace camdrop {

enum class FileStart {
  kMpeg2Packs,        // a pack header with MPEG-2's '01' bits
  kMpeg1Packs,        // a pack header with MPEG-1's '0010' bits: its video may be either
  kTransportStream,   // sync bytes one packet apart from the first byte (188-byte packets)
                      // or from the fifth (192-byte packets, a time code before each)
  kMpeg2VideoStream,  // a sequence header (after zero bytes, if any), then at once a
                      // sequence extension
  kOther,
};

// How many of a file's first bytes tell it (a shorter file is told by all of its bytes).
inline constexpr std::size_t kFileStartBytes = 4096;

// What the file whose first bytes are `head` is. `fileSize`: the file's length, or -1 when
// the file goes on past `head`.
FileStart TellFileStart(std::span<const std::uint8_t> head, std::int64_t fileSize);

}  // namespace camdrop
