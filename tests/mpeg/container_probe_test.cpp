#include "mpeg/container_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::TempDir;

std::string Packets(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += Bytes({0x47}) + std::string(187, '\x01');
  return bytes;
}

struct ProbeCase {
  const char* note;
  std::string head;
  bool wholeFile;  // the head is the whole file
  bool told;
  Container kind;
  std::int64_t offset;  // of the start, or where the search goes on
};

const std::string kPack = Bytes({0x00, 0x00, 0x01, 0xBA, 0x44});

const ProbeCase kCases[] = {
    {"pack header first", kPack + Packets(4), true, true, Container::kProgramStream, 0},
    {"junk, then a pack header", std::string(100, '\x02') + kPack, true, true,
     Container::kProgramStream, 100},
    {"three syncs 188 apart", Bytes({0x00, 0x47}) + Packets(3), true, true,
     Container::kTransportStream, 2},
    {"a lone 0x47, then a pack header",
     Bytes({0x47}) + std::string(300, '\x02') + kPack + Packets(1), true, true,
     Container::kProgramStream, 301},
    {"a file of two packets", Packets(2), true, true, Container::kTransportStream, 0},
    {"one packet is not a run", Packets(1), true, true, Container::kNone, 188},
    {"neither", Bytes({0x00, 0x00, 0x01, 0xB3}) + std::string(500, '\x02'), true, true,
     Container::kNone, 504},
    {"the rest of the file may hold the run", std::string(10, '\x02') + Packets(1), false, false,
     Container::kNone, 10},
    {"or a pack start code cut by the end of the block",
     std::string(10, '\x02') + Bytes({0x00, 0x00, 0x01}), false, false, Container::kNone, 10},
};

TEST(ContainerProbe, BytesAtHand) {
  for (const ProbeCase& c : kCases) {
    ContainerStart start;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.head.data());
    const auto size = static_cast<std::int64_t>(c.head.size());
    const std::int64_t fileSize = c.wholeFile ? size : -1;
    ASSERT_EQ(ProbeContainer(std::span(bytes, c.head.size()), 0, fileSize, start), c.told)
        << c.note;
    EXPECT_EQ(start.offset, c.offset) << c.note;
    if (c.told) {
      EXPECT_EQ(start.kind, c.kind) << c.note;
    }
  }
}

// The same starts from a file read in blocks of any size, also where a code or a run of
// sync bytes lies across blocks; the reader stands at the start (at the end of the file
// for none).
TEST(ContainerProbe, FileReadInBlocksOfAnySize) {
  TempDir dir;
  for (const ProbeCase& c : kCases) {
    if (!c.wholeFile) continue;
    const std::string path = dir.Write("probe.mpg", c.head);
    for (int block : {1, 2, 3, 4, 5, 7, 100, 187, 188, 189, 400, 1 << 20}) {
      BitReader reader(block);
      OpenReader(reader, path);
      const ContainerStart start = FindContainerStart(reader);
      EXPECT_EQ(start.kind, c.kind) << c.note << ", blocks of " << block;
      EXPECT_EQ(start.offset, c.offset) << c.note << ", blocks of " << block;
      EXPECT_EQ(ReaderAtEnd(reader), c.kind == Container::kNone)
          << c.note << ", blocks of " << block;
      if (c.kind != Container::kNone) {
        EXPECT_EQ(ReaderOffset(reader), c.offset) << c.note << ", blocks of " << block;
      }
    }
  }
}

// 192-byte packets behind junk that holds sync bytes one packet apart, but not enough of
// them, and a pack start code later: the first run of syncs is the start.
TEST(ContainerProbe, TimeCodedPacketsAfterAShortRun) {
  std::string junk = std::string(50, '\x02');
  for (int i = 0; i < kTransportSyncRun - 1; ++i) junk += Bytes({0x47}) + std::string(187, '\x03');
  junk += std::string(20, '\x04');
  std::string packets;
  for (int i = 0; i < 8; ++i) {
    packets += std::string(4, '\x05') + Bytes({0x47}) + std::string(187, '\x06');
  }
  const std::string file = junk + packets + kPack;
  TempDir dir;
  const std::string path = dir.Write("probe.m2ts", file);
  for (int block : {3, 191, 192, 193, 1000, 1 << 20}) {
    BitReader reader(block);
    OpenReader(reader, path);
    const ContainerStart start = FindContainerStart(reader);
    EXPECT_EQ(start.kind, Container::kTransportStream) << block;
    EXPECT_EQ(start.packetSize, mpeg::kTimeCodedPacketSize) << block;
    EXPECT_EQ(start.offset, static_cast<std::int64_t>(junk.size()) + 4) << block;
    EXPECT_EQ(ReaderOffset(reader), start.offset) << block;
  }
}

}  // namespace
}  // namespace camdrop
