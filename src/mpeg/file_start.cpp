#include "mpeg/file_start.h"

#include <limits>

#include "mpeg/container_probe.h"
#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

// The bytes of the head, each looked at only where the head holds it.
class Head {
 public:
  explicit Head(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Holds(std::size_t at) const { return at < bytes_.size(); }
  std::uint8_t operator[](std::size_t at) const { return bytes_[at]; }
  bool Bit(std::size_t at) const { return ((bytes_[at / 8] >> (7 - at % 8)) & 1) != 0; }

  // The index after the zero bytes from `at` on, or the head's size.
  std::size_t AfterZeros(std::size_t at) const {
    while (Holds(at) && bytes_[at] == 0) ++at;
    return at;
  }

  // Whether a start code with value `code` begins at `at` after zero bytes (next_start_code):
  // `valueAt` then gets the index of its value byte.
  bool StartCodeAfterZeros(std::size_t at, std::uint8_t code, std::size_t& valueAt) const {
    const std::size_t one = AfterZeros(at);
    if (one < at + 2 || !Holds(one + 1) || bytes_[one] != 0x01 || bytes_[one + 1] != code) {
      return false;
    }
    valueAt = one + 1;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// ISO/IEC 13818-2, sequence_header() then sequence_extension(): the extension comes right
// after the header's fields and its quantiser matrices, if it loads any.
bool StartsAsMpeg2Video(const Head& head) {
  std::size_t value = 0;
  if (!head.StartCodeAfterZeros(0, kSequenceHeaderCode, value)) return false;
  // Sizes, aspect ratio and frame rate, bit rate, marker, VBV buffer size and constrained
  // parameters flag take 62 bits; load_intra_quantiser_matrix is the 63rd.
  std::size_t bit = (value + 1) * 8 + 62;
  for (int matrix = 0; matrix < 2; ++matrix) {
    if (!head.Holds(bit / 8)) return false;
    const bool loaded = head.Bit(bit);
    bit += 1 + (loaded ? 64 * 8 : 0);  // the load flag, then 64 values of 8 bits
  }
  const std::size_t end = (bit + 7) / 8;  // zero bits up to the next byte
  std::size_t extension = 0;
  return head.StartCodeAfterZeros(end, kExtensionStartCode, extension) &&
         head.Holds(extension + 1) && (head[extension + 1] >> 4) == kSequenceExtensionId;
}

// The packet size of a transport stream whose first sync byte is at `at`, or 0.
int TransportStreamAt(std::span<const std::uint8_t> head, std::size_t at, std::int64_t fileSize) {
  const std::int64_t size = fileSize >= 0 ? fileSize : std::numeric_limits<std::int64_t>::max();
  const int packet = TransportPacketSizeAt(
      [&](std::int64_t ahead) {
        const std::size_t i = at + static_cast<std::size_t>(ahead);
        if (i < head.size()) return int{head[i]};
        return fileSize >= 0 ? kPastFileEnd : kPastBytesAtHand;
      },
      size - static_cast<std::int64_t>(at));
  return packet > 0 ? packet : 0;
}

}  // namespace

FileStart TellFileStart(std::span<const std::uint8_t> bytes, std::int64_t fileSize) {
  const Head head(bytes);
  if (head.Holds(4) && bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0x01 &&
      bytes[3] == (kPackStartCode & 0xFF)) {
    if ((bytes[4] >> 6) == 0x1) return FileStart::kMpeg2Packs;
    if ((bytes[4] >> 4) == 0x2) return FileStart::kMpeg1Packs;
    return FileStart::kOther;
  }
  // The time code of a 192-byte packet comes before its sync byte.
  constexpr std::size_t kTimeCodeBytes = kTimeCodedPacketSize - kTransportPacketSize;
  if (TransportStreamAt(bytes, 0, fileSize) != 0 ||
      TransportStreamAt(bytes, kTimeCodeBytes, fileSize) == kTimeCodedPacketSize) {
    return FileStart::kTransportStream;
  }
  return StartsAsMpeg2Video(head) ? FileStart::kMpeg2VideoStream : FileStart::kOther;
}

}  // namespace camdrop
