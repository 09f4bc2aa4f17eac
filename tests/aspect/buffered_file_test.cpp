/*
 * Checks BufferedFile through temporary files: what its calls return, where they leave the
 * position, and which bytes end up on disk. The start code tests run NextStartCode and
 * FindStartCode over the same object, so a search begins at the file's current position and moves
 * it. Tests that write close the file first, then compare its contents through a separate read.
 */
#include "aspect/buffered_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "aspect/start_code.h"
#include "platform/files.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::Payload;
using test::SequenceHeader;
using test::TempDir;

TEST(BufferedFile, ShortReadDeliversWhatIsLeft) {
  TempDir dir;
  auto file = BufferedFile::Open(dir.Write("f", "abcdef"), "rb");
  ASSERT_TRUE(file);
  char four[4] = {'.', '.', '.', '.'};
  ASSERT_EQ(file->Read(four, 4), 4u);
  // Two bytes remain of the six, so the count is 0 although "ef" is copied and the position moves
  // to 6. A caller that sees 0 can't assume its buffer is untouched: "cd" is left from the first
  // read.
  EXPECT_EQ(file->Read(four, 4), 0u);
  EXPECT_EQ(std::string(four, 4), "efcd");
  EXPECT_EQ(file->Tell(), 6);
  EXPECT_EQ(file->Read(four, 1), 0u);  // the end stays the end
}

TEST(BufferedFile, WrittenByteIsReadBackAndReachesTheFile) {
  TempDir dir;
  std::string path = dir.Write("f", Payload(100));
  auto file = BufferedFile::Open(path, "r+b");
  ASSERT_TRUE(file);
  char byte;
  ASSERT_EQ(file->Read(&byte, 1), 1u);  // fills the buffer
  // Byte 40 lies within what the first read could have buffered, so the read back after the write
  // would show a stale buffer.
  file->Seek(40, SEEK_SET);
  ASSERT_EQ(file->Write("X", 1), 1u);
  EXPECT_EQ(file->Tell(), 41);
  EXPECT_EQ(file->Seek(-1, SEEK_CUR), 40);
  ASSERT_EQ(file->Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'X');
  // The refused seek returns the unchanged position, 41, where the read of byte 40 ended.
  EXPECT_EQ(file->Seek(-5, SEEK_SET), 41) << "a position before the start is not taken";
  EXPECT_EQ(file->Seek(-1, SEEK_END), 99);
  ASSERT_TRUE(file->Close());
  std::string expected = Payload(100);
  expected[40] = 'X';
  EXPECT_EQ(test::ReadFile(path), expected);
}

TEST(BufferedFile, ReadOnlyOpenRefusesWrites) {
  TempDir dir;
  std::string path = dir.Write("f", "abc");
  auto file = BufferedFile::Open(path, "rb");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("X", 1), 0u);
  EXPECT_EQ(file->Tell(), 0);
  // Destroys the object before the contents are compared.
  file.reset();
  EXPECT_EQ(test::ReadFile(path), "abc");
  EXPECT_FALSE(BufferedFile::Open(dir.Path("missing"), "rb"));
}

TEST(StartCode, SearchesStartAfterThePreviousValueByte) {
  TempDir dir;
  auto file = BufferedFile::Open(
      dir.Write("f", Bytes({0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0xB3,  // B3 shares a zero
                            0x00, 0x00, 0x00, 0x01, 0xB5,              // extra zero first
                            0x00, 0x00, 0x01})),                        // no value byte
      "rb");
  ASSERT_TRUE(file);
  std::uint8_t window[4];
  ASSERT_TRUE(NextStartCode(*file, window));
  EXPECT_EQ(window[3], 0x00);
  EXPECT_EQ(file->Tell(), 4);
  // The search resumes at offset 4, where only one zero precedes 01 B3, so that is no prefix. The
  // next match is the 00 00 01 at offsets 8 to 10, with B5 at 11.
  ASSERT_TRUE(NextStartCode(*file, window));
  EXPECT_EQ(window[3], 0xB5);
  EXPECT_EQ(file->Tell(), 12);
  EXPECT_FALSE(NextStartCode(*file, window));
}

// A sparse file past 4 GiB with sequence headers across the 4 GiB mark and beyond it:
// searched from just before the mark, every byte 3 is rewritten where it lies.
TEST(BufferedFile, PositionsPastFourGiB) {
  TempDir dir;
  const std::string path = dir.Path("big.mpg");
  const std::int64_t fourGiB = std::int64_t{1} << 32;
  // The first 12-byte header runs from 5 bytes before the mark to 6 after it, so its start code
  // and the byte rewritten at offset + 7 lie on opposite sides.
  const std::int64_t offsets[] = {fourGiB - 5, fourGiB + 1000};
  const std::string header = SequenceHeader(720, 480, 2, 3);
  {
    std::FILE* f = platform::OpenFile(path, "wb");
    ASSERT_NE(f, nullptr);
    bool ok = true;
    for (std::int64_t offset : offsets) {
      ok = ok && platform::SeekFile(f, offset, SEEK_SET) &&
           std::fwrite(header.data(), 1, header.size(), f) == header.size();
    }
    // fclose comes first in the condition so that the file is closed even when ok is already
    // false.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) GTEST_SKIP() << "this file system can't hold a sparse file past 4 GiB";
  }
  {
    auto file = BufferedFile::Open(path, "r+b");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(fourGiB - 4096, SEEK_SET), fourGiB - 4096);
    for (std::int64_t offset : offsets) {
      ASSERT_TRUE(FindStartCode(*file, 0xB3));
      EXPECT_EQ(file->Tell(), offset + 4);
      // From offset + 4, just after the start code, this skips three bytes to offset + 7.
      file->Seek(3, SEEK_CUR);
      ASSERT_EQ(file->Write("\x33", 1), 1u);
    }
    EXPECT_FALSE(FindStartCode(*file, 0xB3));
    EXPECT_EQ(file->Tell(), fourGiB + 1000 + 12);
    ASSERT_TRUE(file->Close());
  }
  std::FILE* f = platform::OpenFile(path, "rb");
  ASSERT_NE(f, nullptr);
  for (std::int64_t offset : offsets) {
    char bytes[13] = {};
    ASSERT_TRUE(platform::SeekFile(f, offset - 1, SEEK_SET));
    ASSERT_EQ(std::fread(bytes, 1, 13, f), 13u);
    std::string expected = std::string(1, '\0') + header;
    // The extra leading zero shifts the header by one, so its byte 7 is at index 8.
    expected[8] = 0x33;
    EXPECT_EQ(std::string(bytes, 13), expected) << offset;
  }
  ASSERT_TRUE(platform::SeekFile(f, 0, SEEK_END));
  // An unchanged size shows that the writes replaced bytes and appended none.
  EXPECT_EQ(platform::TellFile(f), fourGiB + 1000 + 12);
  std::fclose(f);
}

}  // namespace
}  // namespace camdrop
