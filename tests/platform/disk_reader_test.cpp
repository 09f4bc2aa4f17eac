#include "platform/disk_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/aligned_buffer.h"
#include "support/temp_dir.h"

namespace camdrop::platform {
namespace {

using test::PatternedBytes;
using test::TempDir;

// Many blocks at once, more than are ever in flight, in no order, some twice, and the short
// block at the end of the file: each is handed on once, as ReadBlock reads it. Opened for
// scattered reads the blocks come past the cache (through io_uring on Linux where the system
// has it); opened to be read in order they come the portable way, asked for ahead and read
// one by one.
TEST(DiskReader, ReadsManyBlocksAtOnceAsOneByOne) {
  struct Case {
    const char* name;
    DiskReadOrder order;
  };
  const Case cases[] = {
      {"scattered", DiskReadOrder::Scattered},
      {"in order", DiskReadOrder::InOrder},
  };
  TempDir dir;
  constexpr std::size_t kBlocks = 300;
  const std::string bytes = PatternedBytes(kBlocks * kDiskBlock + 100);
  const std::string path = dir.Write("video.mpg", bytes);
  std::vector<std::uint64_t> offsets;
  for (std::size_t i = 0; i <= kBlocks; ++i)
    offsets.push_back((i * 97 % (kBlocks + 1)) * kDiskBlock);
  for (std::size_t i = 0; i < 50; ++i) offsets.push_back(i * 7 % kBlocks * kDiskBlock);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DiskReader reader = DiskReader::Open(path, c.order);
    ASSERT_TRUE(reader.IsOpen());
    std::vector<int> handedOn(offsets.size(), 0);
    std::vector<std::int64_t> got(offsets.size(), -2);
    std::vector<std::string> blocks(offsets.size());
    reader.ReadBlocks(offsets.data(), offsets.size(),
                      [&](std::size_t index, std::int64_t read, const std::uint8_t* block) {
                        ASSERT_LT(index, offsets.size());
                        ++handedOn[index];
                        got[index] = read;
                        if (read > 0 && block != nullptr)
                          blocks[index].assign(reinterpret_cast<const char*>(block),
                                               static_cast<std::size_t>(read));
                      });

    AlignedBuffer one = MakeAlignedBuffer(kDiskBlock);
    ASSERT_TRUE(one);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      SCOPED_TRACE(offsets[i]);
      EXPECT_EQ(handedOn[i], 1);
      const std::int64_t alone = reader.ReadBlock(offsets[i], one.get());
      ASSERT_GE(alone, 0);
      EXPECT_EQ(got[i], alone);
      const std::string expected = bytes.substr(static_cast<std::size_t>(offsets[i]), kDiskBlock);
      EXPECT_EQ(got[i], static_cast<std::int64_t>(expected.size()));
      EXPECT_TRUE(blocks[i] == expected);
    }
  }
}

// Nothing to read back: not open, whichever way it was to be read; and no blocks asked for
// are none handed on.
TEST(DiskReader, AMissingFileIsNotOpenAndNoBlocksAreNoneHandedOn) {
  TempDir dir;
  for (const DiskReadOrder order : {DiskReadOrder::Scattered, DiskReadOrder::InOrder}) {
    EXPECT_FALSE(DiskReader::Open(dir.Path("missing.mpg"), order).IsOpen());
    const DiskReader reader = DiskReader::Open(dir.Write("video.mpg", PatternedBytes(10)), order);
    ASSERT_TRUE(reader.IsOpen());
    int handedOn = 0;
    reader.ReadBlocks(nullptr, 0,
                      [&](std::size_t, std::int64_t, const std::uint8_t*) { ++handedOn; });
    EXPECT_EQ(handedOn, 0);
  }
}

}  // namespace
}  // namespace camdrop::platform
