#include "mpeg/bit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "mpeg/mpeg_error.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::TempDir;

// Held in 64 bits so that the bit positions worked out from it are too. Readers built without a
// size are expected to use blocks of this length.
constexpr std::int64_t kBlock = kReaderBlockSize;

// The standard fixes the output of mt19937 for a seed, so a failure comes back with the same bytes
// on each run.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The n bits of `data` from bit `pos` on, or nothing when they run past its end.
std::uint32_t BitsAt(const std::string& data, std::int64_t pos, int n, bool* fits = nullptr) {
  std::uint32_t value = 0;
  // A range that ends exactly on the last bit is still inside.
  bool inside = pos + n <= static_cast<std::int64_t>(data.size()) * 8;
  for (int i = 0; i < n; ++i) {
    std::int64_t bit = pos + i;
    int b = 0;
    // Bits past the end count as 0 and the earlier ones keep their places: 8 bits from bit 4 of
    // the single byte FF give F0, with fits false. ReadBits is held to the same padding.
    if (bit < static_cast<std::int64_t>(data.size()) * 8) {
      // The highest bit of a byte comes first: bit 10 is in byte 1, shifted down by 7 - 2 = 5.
      b = (static_cast<unsigned char>(data[static_cast<std::size_t>(bit / 8)]) >> (7 - bit % 8)) &
          1;
    }
    value = (value << 1) | static_cast<std::uint32_t>(b);
  }
  if (fits) *fits = inside;
  return value;
}

// Random reads, peeks and skips over three blocks, each checked against the same bytes
// read directly.
TEST(BitReader, AgreesWithTheFileBitForBitAcrossBlocks) {
  TempDir dir;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Two full blocks and a short third one, so the run meets both kinds of block end.
    std::string data = RandomBytes(static_cast<std::size_t>(2 * kBlock + 1234), seed);
    std::string path = dir.Write("random.bin", data);
    BitReader reader;
    OpenReader(reader, path);
    std::mt19937 random(seed);
    std::int64_t pos = 0;
    const std::int64_t totalBits = static_cast<std::int64_t>(data.size()) * 8;
    while (!ReaderAtEnd(reader)) {
      // Of ten values, 0 to 3 read up to 32 bits, 4 and 5 read 0 to 4 whole bytes from any bit
      // offset, 6 and 7 peek, 8 reads one bit and 9 skips.
      int op = static_cast<int>(random() % 10);
      int n = static_cast<int>(random() % 33);
      if (op < 4) {
        ASSERT_EQ(ReadBits(reader, n), BitsAt(data, pos, n)) << "read " << n << " at bit " << pos;
        pos += n;
      } else if (op < 6) {
        ASSERT_EQ(ReadBits(reader, 8 * (n % 5)), BitsAt(data, pos, 8 * (n % 5)))
            << "at bit " << pos;
        pos += 8 * (n % 5);
      } else if (op < 8) {
        bool fits = false;
        std::uint32_t expected = BitsAt(data, pos, n, &fits);
        // A peek that does not fit gives 0 as a whole, where a read would pad its real bits with
        // zeros. It also leaves pos alone, so the next step checks that the reader did not move.
        ASSERT_EQ(PeekBits(reader, n), fits ? expected : 0u) << "peek " << n << " at bit " << pos;
      } else if (op == 8) {
        ASSERT_EQ(static_cast<std::uint32_t>(ReadBit(reader)), BitsAt(data, pos, 1));
        pos += 1;
      } else {
        // One skip in four may be long. A skip can also pass the end of the file, so pos may
        // exceed totalBits from here on.
        std::int64_t count = random() % 4 == 0 ? random() % 400000 : random() % 300;
        SkipBytes(reader, count);
        pos += 8 * count;
      }
      ASSERT_EQ(ReaderAtEnd(reader), pos >= totalBits) << "at bit " << pos;
      // The next block is due as soon as the last bit of the one before is used: pos 8 * kBlock -
      // 1 still means one block, pos 8 * kBlock means two. The third block is short, so the size
      // of the file caps the product.
      std::int64_t blocksLoaded = pos >= totalBits ? 3 : pos / 8 / kBlock + 1;
      ASSERT_EQ(
          ReaderPosition(reader),
          std::min<std::int64_t>(blocksLoaded * kBlock, static_cast<std::int64_t>(data.size())));
    }
    EXPECT_EQ(ReaderSize(reader), static_cast<std::int64_t>(data.size()));
    // Past the end, reads and peeks go on giving 0 instead of failing.
    EXPECT_EQ(ReadBit(reader), 0);
    EXPECT_EQ(PeekBits(reader, 8), 0u);
    CloseReader(reader);
    EXPECT_EQ(ReaderSize(reader), 0);
    EXPECT_EQ(ReaderPosition(reader), 0);
  }
}

TEST(BitReader, FileOfExactlyOneBlockEndsWithItsLastByte) {
  TempDir dir;
  std::string data = RandomBytes(static_cast<std::size_t>(kBlock), 7);
  BitReader reader;
  OpenReader(reader, dir.Write("block.bin", data));
  SkipBytes(reader, kBlock - 2);
  EXPECT_EQ(PeekBits(reader, 16), BitsAt(data, 8 * (kBlock - 2), 16));  // ends on the last bit
  EXPECT_EQ(PeekBits(reader, 17), 0u);                                  // one bit too many
  ReadBits(reader, 8);
  // The end is reported right after the last byte is taken, without another read to discover it,
  // even though a full block gives no hint that the file is over.
  EXPECT_FALSE(ReaderAtEnd(reader));
  ReadBits(reader, 8);
  EXPECT_TRUE(ReaderAtEnd(reader));
  EXPECT_EQ(ReaderPosition(reader), kBlock);
}

TEST(BitReader, ValuesAndPeeksStraddleTwoBlocks) {
  TempDir dir;
  std::string data = RandomBytes(static_cast<std::size_t>(kBlock + 100), 8);
  BitReader reader;
  OpenReader(reader, dir.Write("two.bin", data));
  SkipBytes(reader, kBlock - 2);
  std::uint32_t expected = BitsAt(data, 8 * (kBlock - 2), 32);
  EXPECT_EQ(PeekBits(reader, 32), expected);
  EXPECT_EQ(ReaderPosition(reader), kBlock);  // the peek loaded nothing
  EXPECT_EQ(ReadBits(reader, 32), expected);
  // The read takes two bytes from each block. Loading the second one moves the position by just
  // the 100 bytes the file has left.
  EXPECT_EQ(ReaderPosition(reader), kBlock + 100);
  EXPECT_EQ(ReadBits(reader, 8), BitsAt(data, 8 * (kBlock + 2), 8));
}

// A look-ahead past a full block reads 4 bytes beside it or gives 0; either way the next
// block starts right after the one in use.
TEST(BitReader, LookAheadPastAFullBlockLeavesTheFilePosition) {
  TempDir dir;
  for (int after = 0; after <= 5; ++after) {
    SCOPED_TRACE("bytes after the block: " + std::to_string(after));
    std::string data = RandomBytes(static_cast<std::size_t>(kBlock + after), 9 + after);
    BitReader reader;
    OpenReader(reader, dir.Write("ahead.bin", data));
    SkipBytes(reader, kBlock - 1);
    std::uint32_t peeked = PeekBits(reader, 16);
    // The peek needs a single byte beyond the block, yet with 1 to 3 bytes there it gives 0
    // although the file holds the bits. A 0 from a peek therefore does not prove that the file
    // ends.
    EXPECT_EQ(peeked, after >= 4 ? BitsAt(data, 8 * (kBlock - 1), 16) : 0u);
    // These bits lie inside the block, so what follows it makes no difference.
    EXPECT_EQ(PeekBits(reader, 8), BitsAt(data, 8 * (kBlock - 1), 8));
    ReadBits(reader, 8);
    EXPECT_EQ(ReaderAtEnd(reader), after == 0);
    for (int i = 0; i < after; ++i) {
      EXPECT_EQ(ReadBits(reader, 8), BitsAt(data, 8 * (kBlock + i), 8)) << "byte " << i;
    }
    EXPECT_TRUE(ReaderAtEnd(reader));
  }
}

// A byte peeked ahead, in the block or in a later one, is the file's byte whatever the
// reader's block size, and the reading goes on where it was.
TEST(BitReader, PeeksAheadIntoLaterBlocksOfAnySize) {
  TempDir dir;
  for (const int block : {static_cast<int>(kBlock), 4096, 7}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    const std::string data = RandomBytes(static_cast<std::size_t>(3 * block + 5), 20);
    BitReader reader(block);
    OpenReader(reader, dir.Write("peek.bin", data));
    // With blocks of 7 the file has 26 bytes and the reader stands at byte 4; the distances 0, 2,
    // 3, 8 and 21 then reach bytes 4, 6, 7, 12 and 25.
    const std::int64_t from = block - 3;
    SkipBytes(reader, from);
    const auto size = static_cast<std::int64_t>(data.size());
    // In the block, at the next one's first byte, in the one after, the file's last byte.
    for (const std::int64_t ahead : {std::int64_t{0}, std::int64_t{2}, std::int64_t{3},
                                     std::int64_t{block} + 1, size - from - 1}) {
      std::uint8_t byte = 0;
      ASSERT_TRUE(PeekByteAhead(reader, ahead, byte)) << ahead;
      EXPECT_EQ(byte, static_cast<std::uint8_t>(data[static_cast<std::size_t>(from + ahead)]))
          << ahead;
    }
    std::uint8_t past = 0;
    EXPECT_FALSE(PeekByteAhead(reader, size - from, past));
    // Reading on to the end byte by byte shows that the far peeks disturbed neither the block in
    // use nor the order of later loads.
    for (std::int64_t at = from; at < size; ++at) {
      ASSERT_EQ(ReadBits(reader, 8), static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]))
          << at;
    }
    EXPECT_TRUE(ReaderAtEnd(reader));
  }
}

// A reader with a read limit takes the file for one that ends there, in a full block or
// inside one, and no read or look ahead moves the file's position past it.
TEST(BitReader, ReadsNothingPastItsLimit) {
  TempDir dir;
  const std::string data = RandomBytes(200, 21);
  const std::string path = dir.Write("limit.bin", data);
  // With blocks of 16, a limit of 64 ends with the fourth block and 70 lies 6 bytes into the
  // fifth. The file has 200 bytes, so there is more to read by mistake.
  for (const std::int64_t limit : {std::int64_t{64}, std::int64_t{70}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    BitReader reader(16);
    // Set before the file is opened, since the size reported right after opening is already the
    // limit.
    reader.readLimit = limit;
    OpenReader(reader, path);
    EXPECT_EQ(ReaderSize(reader), limit);
    SkipBytes(reader, limit - 2);
    std::uint8_t byte = 0;
    ASSERT_TRUE(PeekByteAhead(reader, 1, byte));
    EXPECT_EQ(byte, static_cast<std::uint8_t>(data[static_cast<std::size_t>(limit - 1)]));
    EXPECT_FALSE(PeekByteAhead(reader, 2, byte));
    EXPECT_EQ(PeekBits(reader, 24), 0u);  // would take a byte past the limit
    EXPECT_EQ(ReadBits(reader, 16), BitsAt(data, 8 * (limit - 2), 16));
    EXPECT_TRUE(ReaderAtEnd(reader));
    EXPECT_EQ(ReaderPosition(reader), limit);
    // Asks the C stream itself, as the reader's own count would not show a look-ahead that went
    // too far.
    EXPECT_LE(std::ftell(reader.file), limit);
  }
}

// A stream held in memory, as a source: it counts what is read and where the reader says
// it will never come back to.
class StringSource final : public ReaderSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) override {
    EXPECT_GE(offset, consumed) << "a read behind what was given up";
    const auto size = static_cast<std::int64_t>(bytes_.size());
    const std::int64_t got = std::min<std::int64_t>(static_cast<std::int64_t>(count),
                                                    std::max<std::int64_t>(0, size - offset));
    if (got > 0) std::memcpy(to, bytes_.data() + offset, static_cast<std::size_t>(got));
    bytesRead += got;
    return got;
  }
  void Consumed(std::int64_t offset) override {
    EXPECT_GE(offset, consumed);
    consumed = offset;
  }
  std::int64_t Length() override { return static_cast<std::int64_t>(bytes_.size()); }

  std::int64_t bytesRead = 0;
  std::int64_t consumed = 0;

 private:
  std::string bytes_;
};

// A reader on a source reads what it would of a file holding the same bytes, across block
// ends and with looks ahead past them, and never goes back before a block it has passed.
TEST(BitReader, ReadsASourceAsItReadsAFile) {
  const std::string data = RandomBytes(16 * 7 + 5, 22);
  StringSource source(data);
  BitReader reader(16);
  OpenReaderOnSource(reader, source, "memory");
  EXPECT_EQ(ReaderSize(reader), static_cast<std::int64_t>(data.size()));
  std::int64_t bit = 0;
  for (int round = 0; !ReaderAtEnd(reader); ++round) {
    const int n = 1 + round % 32;
    bool fits = false;
    const std::uint32_t expected = BitsAt(data, bit, 24, &fits);
    EXPECT_EQ(PeekBits(reader, 24), fits ? expected : 0u) << "bit " << bit;
    if (reader.bitIndex == 8) {
      const std::int64_t at = bit / 8 + 20;
      std::uint8_t byte = 0;
      const bool inside = at < static_cast<std::int64_t>(data.size());
      EXPECT_EQ(PeekByteAhead(reader, 20, byte), inside) << "bit " << bit;
      if (inside) {
        EXPECT_EQ(byte, static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]));
      }
    }
    EXPECT_EQ(ReadBits(reader, n), BitsAt(data, bit, n)) << "bit " << bit;
    bit += n;
  }
  EXPECT_GE(bit, static_cast<std::int64_t>(data.size()) * 8);
  EXPECT_EQ(source.consumed, static_cast<std::int64_t>(data.size()));
}

// Once asked to stop, the reader reads nothing more, of a source or of a file: the input
// ends where it stands.
TEST(BitReader, ReadsNothingOnceAskedToStop) {
  TempDir dir;
  const std::string data = RandomBytes(16 * 10, 23);
  const std::string path = dir.Write("stop.bin", data);
  for (const bool fromSource : {true, false}) {
    SCOPED_TRACE(fromSource ? "source" : "file");
    StringSource source(data);
    bool stop = false;
    BitReader reader(16);
    reader.stopReading = [&stop] { return stop; };
    if (fromSource) {
      OpenReaderOnSource(reader, source, "memory");
    } else {
      OpenReader(reader, path);
    }
    SkipBytes(reader, 20);
    stop = true;
    std::uint8_t byte = 0;
    EXPECT_FALSE(PeekByteAhead(reader, 40, byte));
    SkipBytes(reader, 100);
    EXPECT_TRUE(ReaderAtEnd(reader));
    EXPECT_EQ(ReaderPosition(reader), 32);
    if (fromSource) {
      EXPECT_EQ(source.bytesRead, 32);
    } else {
      EXPECT_EQ(std::ftell(reader.file), 32);
    }
  }
}

TEST(BitReader, SkipsKeepTheBitOffsetAndIgnoreCountsBelowOne) {
  TempDir dir;
  std::string data = RandomBytes(64, 10);
  BitReader reader;
  OpenReader(reader, dir.Write("small.bin", data));
  SkipBytes(reader, 0);
  SkipBytes(reader, -5);
  EXPECT_EQ(ReadBits(reader, 0), 0u);
  EXPECT_EQ(ReadBits(reader, -3), 0u);
  // Starts at bit 0, so the four calls above must have moved nothing.
  EXPECT_EQ(ReadBits(reader, 5), BitsAt(data, 0, 5));
  SkipBytes(reader, 3);
  // Five bits and three bytes make bit 29: the read begins inside byte 3 and ends with the last
  // bit of byte 4.
  EXPECT_EQ(ReadBits(reader, 11), BitsAt(data, 5 + 24, 11));
}

TEST(BitReader, ReportsFilesItCannotRead) {
  TempDir dir;
  BitReader reader;
  std::string empty = dir.Write("empty.mpg", "");
  try {
    OpenReader(reader, empty);
    FAIL() << "an empty file was opened";
  } catch (const MpegError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to read from file " + empty + ".");
  }
  std::string missing = dir.Path("missing.mpg");
  try {
    OpenReader(reader, missing);
    FAIL() << "a missing file was opened";
  } catch (const MpegError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to open file " + missing + " for reading.");
  }
}

}  // namespace
}  // namespace camdrop
