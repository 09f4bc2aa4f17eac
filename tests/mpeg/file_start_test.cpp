/*
 * Checks that the kind of a stream is told from the bytes at the very front of a file. The helpers
 * build heads of packets and sequence headers, which the tables pair with the kind expected, and
 * each test passes its heads to TellFileStart and compares the answer. The first test gives whole
 * files with their true length, the second a fixed-size window of a file that goes on. Many cases
 * expect kOther, among them valid starts that lie behind other bytes.
 */
#include "mpeg/file_start.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "support/mpeg_builder.h"

namespace camdrop {
namespace {

using test::Bytes;

// Transport packets of `size` bytes, each a sync byte (after a 4-byte time code in
// 192-byte packets) and filler.
std::string Packets(std::size_t count, std::size_t size = 188) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    // `size` must be at least 188, as the unsigned subtraction would wrap below that. With 188 the
    // time code is empty and the sync byte comes first; with 192 it stands at offset 4 of each
    // packet.
    bytes += std::string(size - 188, '\x12') + Bytes({0x47}) + std::string(187, '\x01');
  }
  return bytes;
}

std::string Header() { return test::SequenceHeader(720, 480, 2, 4); }

// A sequence header that loads its quantiser matrices (all 16s), each 64 values of 8 bits
// after its load flag: the intra matrix begins one bit before a byte, the values shifted in.
std::string HeaderLoading(bool intra, bool nonIntra) {
  std::string bytes = Header();
  // The header's last two bits are rewritten: 10 when the intra matrix is loaded, 01 for the
  // non-intra matrix alone. With both they are still 10, because the last bit is then the top bit
  // of the first intra value, a 0 of 00010000, and the non-intra flag moves behind the matrix.
  const int flags = (bytes.back() & 0xFC) | (intra ? 0x02 : 0x00) | (!intra && nonIntra ? 1 : 0);
  bytes.back() = static_cast<char>(flags);
  if (intra) {
    bytes += std::string(63, '\x20');                // 16 << 1 | the next 16's top bit
    bytes += Bytes({0x20 | (nonIntra ? 0x01 : 0)});  // the last 16, load_non_intra
  }
  // The flag is the last bit of the byte before in either case, so each 16 is a plain 0x10 here,
  // not shifted.
  if (nonIntra) bytes += std::string(64, '\x10');  // byte-aligned after its flag
  return bytes;
}

// A head and the kind it must be told as; `note` names the case when a check fails.
struct StartCase {
  const char* note;
  std::string head;
  FileStart kind;
};

TEST(FileStart, TellsAStreamOnlyFromTheFilesFirstByte) {
  const std::string extension = test::SequenceExtension();
  // In the case of the extension inside a loaded matrix, the header is cut to 12 bytes, its 4-byte
  // start code and 8 bytes of fields, with the intra flag still set. The extension then falls
  // among the 64 matrix values and must not count.
  const StartCase cases[] = {
      {"MPEG-2 pack header", test::Mpeg2PackHeader() + Packets(2), FileStart::kMpeg2Packs},
      {"MPEG-1 pack header", test::Mpeg1PackHeader(), FileStart::kMpeg1Packs},
      {"a pack start code with neither pack's bits", Bytes({0x00, 0x00, 0x01, 0xBA, 0x00, 0x01}),
       FileStart::kOther},
      {"a pack header after other bytes", "PK" + test::Mpeg2PackHeader(), FileStart::kOther},
      {"188-byte packets", Packets(6), FileStart::kTransportStream},
      {"192-byte packets, a time code first", Packets(6, 192), FileStart::kTransportStream},
      {"a file of two packets", Packets(2), FileStart::kTransportStream},
      {"188-byte packets after four other bytes", "abcd" + Packets(6), FileStart::kOther},
      {"a lone sync byte", Packets(1) + std::string(500, 'x'), FileStart::kOther},
      {"sequence header, sequence extension", Header() + extension + test::PictureHeader(),
       FileStart::kMpeg2VideoStream},
      {"zero bytes before them", std::string(5, '\0') + Header() + std::string(3, '\0') + extension,
       FileStart::kMpeg2VideoStream},
      {"an intra matrix between them", HeaderLoading(true, false) + extension,
       FileStart::kMpeg2VideoStream},
      {"both matrices between them", HeaderLoading(true, true) + extension,
       FileStart::kMpeg2VideoStream},
      {"a non-intra matrix between them", HeaderLoading(false, true) + extension,
       FileStart::kMpeg2VideoStream},
      {"the extension where a loaded matrix lies",
       HeaderLoading(true, false).substr(0, 12) + extension + std::string(64, '\x20'),
       FileStart::kOther},
      {"MPEG-1 video: a group of pictures after the header",
       Header() + Bytes({0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00}), FileStart::kOther},
      {"a display extension after the header",
       Header() + test::SequenceDisplayExtension(960, 480) + extension, FileStart::kOther},
      {"the file ends inside the header", Header().substr(0, 9), FileStart::kOther},
      {"the file ends before the extension's identifier", Header() + extension.substr(0, 4),
       FileStart::kOther},
      {"a sequence header inside a text", "text " + Header() + extension, FileStart::kOther},
      {"a JPEG", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}) + "JFIF", FileStart::kOther},
      {"a stored ZIP of a program stream",
       "PK\x03\x04" + std::string(26, '\x01') + test::Mpeg2PackHeader() + Packets(2),
       FileStart::kOther},
      {"an empty file", "", FileStart::kOther},
  };
  for (const StartCase& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.head.data());
    // The length equals the span's size, so the head is the complete file; that is how two packets
    // can be enough.
    EXPECT_EQ(
        TellFileStart(std::span(bytes, c.head.size()), static_cast<std::int64_t>(c.head.size())),
        c.kind)
        << c.note;
  }
}

// The first kFileStartBytes tell a file that goes on; a start that they don't prove is not
// taken on trust.
TEST(FileStart, TheFirstBytesOfALongerFile) {
  const std::string extension = test::SequenceExtension();
  // The last head fills the whole window with zero bytes, so its header lies just past what the
  // call is given.
  const StartCase cases[] = {
      {"192-byte packets", Packets(30, 192), FileStart::kTransportStream},
      {"a video stream", Header() + extension + std::string(kFileStartBytes, '\x11'),
       FileStart::kMpeg2VideoStream},
      {"zero bytes beyond the first bytes",
       std::string(kFileStartBytes, '\0') + Header() + extension, FileStart::kOther},
  };
  for (const StartCase& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.head.data());
    // The span takes kFileStartBytes without a check, so each head in this table must be at least
    // that long. The -1 stands in place of a file length.
    EXPECT_EQ(TellFileStart(std::span(bytes, kFileStartBytes), -1), c.kind) << c.note;
  }
}

}  // namespace
}  // namespace camdrop
