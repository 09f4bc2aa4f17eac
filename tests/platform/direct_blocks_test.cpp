/*
 * Compares DirectBlockReader's many-at-once reads with its single reads and with the bytes written
 * to the file. ReadBlocks hands each block to a callback by its index in the request, so the
 * results are gathered by index and checked once it has returned. Where the file system or system
 * lacks such reads, the test is skipped.
 */
#include "platform/direct_blocks.h"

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
// block at the end of the file: each is handed on once, as ReadBlock reads it.
TEST(DirectBlockReader, ReadsManyBlocksAtOnceAsOneByOne) {
  TempDir dir;
  constexpr std::size_t kBlocks = 300;
  const std::string bytes = PatternedBytes(kBlocks * kDiskBlock + 100);
  const std::string path = dir.Write("video.mpg", bytes);
  const DirectBlockReader reader = DirectBlockReader::Open(path);
  if (!reader.IsOpen()) GTEST_SKIP() << "no direct reads on this file system";
  ASSERT_TRUE(reader.Flush());

  std::vector<std::uint64_t> offsets;
  // 97 and 301 share no factor, so each block from 0 to 300 comes up once, in the order 0, 97,
  // 194, 291, 87.
  for (std::size_t i = 0; i <= kBlocks; ++i)
    offsets.push_back((i * 97 % (kBlocks + 1)) * kDiskBlock);
  for (std::size_t i = 0; i < 50; ++i) offsets.push_back(i * 7 % kBlocks * kDiskBlock);
  std::vector<int> handedOn(offsets.size(), 0);
  // A block never handed on keeps -2, which can't equal the single read's length of 0 or more.
  std::vector<std::int64_t> got(offsets.size(), -2);
  std::vector<std::string> blocks(offsets.size());
  const bool atOnce =
      reader.ReadBlocks(offsets.data(), offsets.size(),
                        [&](std::size_t index, std::int64_t read, const std::uint8_t* block) {
                          // Leaves only the callback, before a wrong index could write outside the
                          // vectors.
                          ASSERT_LT(index, offsets.size());
                          ++handedOn[index];
                          got[index] = read;
                          if (read > 0)
                            blocks[index].assign(reinterpret_cast<const char*>(block),
                                                 static_cast<std::size_t>(read));
                        });
  if (!atOnce) GTEST_SKIP() << "no asynchronous reads here";

  AlignedBuffer one = MakeAlignedBuffer(kDiskBlock);
  ASSERT_TRUE(one);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    SCOPED_TRACE(offsets[i]);
    EXPECT_EQ(handedOn[i], 1);
    const std::int64_t alone = reader.ReadBlock(offsets[i], one.get());
    ASSERT_GE(alone, 0);
    EXPECT_EQ(got[i], alone);
    // substr stops at the end of the file, so block 300 is expected to have 100 bytes.
    const std::string expected = bytes.substr(static_cast<std::size_t>(offsets[i]), kDiskBlock);
    EXPECT_EQ(got[i], static_cast<std::int64_t>(expected.size()));
    EXPECT_TRUE(blocks[i] == expected);
  }
}

}  // namespace
}  // namespace camdrop::platform
