#include "picture/intra_picture.h"

#include <cstddef>

#include "mpeg/start_code_search.h"
#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct Code {
  std::size_t at = 0;  // of its 00 00 01
  std::uint8_t value = 0;
};

// The start codes of the bytes in order, and the bytes after each.
class Codes {
 public:
  explicit Codes(std::span<const std::uint8_t> video) : video_(video) {}

  // The next start code whose value byte lies in the bytes; false at their end.
  bool Next(Code& code) {
    if (from_ >= video_.size()) return false;
    const std::size_t j = FindStartCodePrefix(video_.data() + from_, video_.size() - from_);
    if (j == kNoStartCodePrefix || from_ + j + 3 >= video_.size()) {
      from_ = video_.size();
      return false;
    }
    code = {from_ + j, video_[from_ + j + 3]};
    from_ += j + 4;
    return true;
  }

  // Byte k (0: the first) after the value byte of `code`; false past the end.
  bool After(const Code& code, std::size_t k, std::uint8_t& byte) const {
    const std::size_t at = code.at + 4 + k;
    if (at >= video_.size()) return false;
    byte = video_[at];
    return true;
  }

 private:
  std::span<const std::uint8_t> video_;
  std::size_t from_ = 0;
};

struct SequenceHeader {
  std::size_t from = 0;    // its start code
  std::size_t to = kNone;  // the first start code after it that is not an extension or user data
  int width = 0;
  int height = 0;
  int aspectCode = 0;
  bool mpeg1 = true;  // until a sequence extension follows it
};

// horizontal_size_value, vertical_size_value and aspect_ratio_information, from the first
// four bytes after the start code.
bool ReadSequenceHeader(const Codes& codes, const Code& code, SequenceHeader& header) {
  std::uint8_t b[4];
  for (std::size_t k = 0; k < 4; ++k) {
    if (!codes.After(code, k, b[k])) return false;
  }
  header = {};
  header.from = code.at;
  header.width = b[0] << 4 | b[1] >> 4;
  header.height = (b[1] & 0x0F) << 8 | b[2];
  header.aspectCode = b[3] >> 4;
  return true;
}

// A sequence extension right after the header: MPEG-2, with the two high bits of each size.
void ReadSequenceExtension(const Codes& codes, const Code& code, SequenceHeader& header) {
  std::uint8_t b[3];
  for (std::size_t k = 0; k < 3; ++k) {
    if (!codes.After(code, k, b[k])) return;
  }
  if ((b[0] >> 4) != kSequenceExtensionId) return;
  header.mpeg1 = false;
  // identifier 4, profile_and_level 8, progressive 1, chroma_format 2, then the sizes'.
  header.width |= ((b[1] & 1) << 1 | b[2] >> 7) << 12;
  header.height |= ((b[2] >> 5) & 3) << 12;
}

bool Usable(const SequenceHeader& header) {
  return header.width > 0 && header.height > 0 && header.width <= kMostPictureSide &&
         header.height <= kMostPictureSide;
}

// An intra-coded picture being gathered.
struct Gathered {
  std::size_t from = 0;              // its group header or its own start code
  bool codingExtensionNext = false;  // the next code may be its picture coding extension
  bool fieldToCome = false;          // it is the first field of a frame coded as two
  bool secondField = false;          // that frame's second field is being gathered
};

// A picture coding extension whose picture_structure says the picture is one field.
bool IsFieldPicture(const Codes& codes, const Code& code) {
  std::uint8_t b0 = 0;
  std::uint8_t b2 = 0;
  // identifier 4, the four f_codes 16, intra_dc_precision 2, picture_structure 2.
  return codes.After(code, 0, b0) && (b0 >> 4) == kPictureCodingExtensionId &&
         codes.After(code, 2, b2) && (b2 & 3) != kFramePicture;
}

IntraPicture Assemble(std::span<const std::uint8_t> video, const SequenceHeader& header,
                      const Gathered& picture, std::size_t end) {
  IntraPicture found;
  found.width = header.width;
  found.height = header.height;
  found.aspectCode = header.aspectCode;
  found.mpeg1 = header.mpeg1;
  const std::size_t headerBytes = header.to - header.from;
  found.stream.reserve(headerBytes + (end - picture.from) + 4);
  found.stream.assign(video.begin() + static_cast<std::ptrdiff_t>(header.from),
                      video.begin() + static_cast<std::ptrdiff_t>(header.to));
  found.stream.insert(found.stream.end(), video.begin() + static_cast<std::ptrdiff_t>(picture.from),
                      video.begin() + static_cast<std::ptrdiff_t>(end));
  // Ends the sequence, so that a decoder gives the picture out at once.
  found.stream.insert(found.stream.end(), {0x00, 0x00, 0x01, kSequenceEndCode});
  return found;
}

}  // namespace

std::optional<IntraPicture> FindIntraPicture(std::span<const std::uint8_t> video) {
  Codes codes(video);
  SequenceHeader header;  // the last usable one, when haveHeader
  bool haveHeader = false;
  bool headerOpen = false;  // its extensions and user data may follow
  bool firstAfterHeader = false;
  std::size_t groupFrom = kNone;  // a group header since the last picture
  Gathered picture;
  bool gathering = false;
  Code code;
  while (codes.Next(code)) {
    const std::uint8_t value = code.value;
    if (gathering) {
      const bool codingExtensionNext = picture.codingExtensionNext;
      picture.codingExtensionNext = false;
      if (value == kExtensionStartCode && codingExtensionNext && !picture.secondField &&
          IsFieldPicture(codes, code)) {
        picture.fieldToCome = true;
      } else if (value == kPictureStartCode && picture.fieldToCome) {
        picture.fieldToCome = false;
        picture.secondField = true;
      } else if (value == kPictureStartCode || value == kSequenceHeaderCode ||
                 value == kGroupStartCode || value == kSequenceEndCode) {
        return Assemble(video, header, picture, code.at);
      }
      continue;
    }
    if (headerOpen) {
      if (firstAfterHeader && value == kExtensionStartCode) {
        ReadSequenceExtension(codes, code, header);
        haveHeader = Usable(header);
      }
      firstAfterHeader = false;
      if (value == kExtensionStartCode || value == kUserDataCode) continue;
      header.to = code.at;
      headerOpen = false;
    }
    switch (value) {
      case kSequenceHeaderCode:
        haveHeader = false;
        groupFrom = kNone;
        if (!ReadSequenceHeader(codes, code, header)) return std::nullopt;  // the bytes end
        haveHeader = Usable(header);
        headerOpen = true;
        firstAfterHeader = true;
        break;
      case kGroupStartCode: groupFrom = code.at; break;
      case kPictureStartCode: {
        std::uint8_t typeByte = 0;
        if (!codes.After(code, 1, typeByte)) return std::nullopt;
        // temporal_reference 10 bits, then picture_coding_type 3.
        if (haveHeader && ((typeByte >> 3) & 7) == kIntraCoded) {
          picture = Gathered{groupFrom != kNone ? groupFrom : code.at, !header.mpeg1};
          gathering = true;
        }
        groupFrom = kNone;
        break;
      }
      case kSequenceEndCode:
        // A new sequence begins with a header of its own.
        haveHeader = false;
        groupFrom = kNone;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace camdrop
