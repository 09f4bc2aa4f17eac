// The bit reader with a reading thread ahead of it: the same bits as the file at every
// block boundary, the end of a cut file, a read that fails in a block read ahead, and no
// thread to be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "demux/bit_reader.h"
#include "demux/demux_error.h"
#include "demux/read_ahead.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/address_space.h"

#include <cerrno>
#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

#include "child_process.h"
#endif

namespace camdrop {
namespace {

using test::TempDir;

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The n bits of `data` from bit `pos` on, zeros past its end; for a peek, 0 when they run
// past it.
std::uint32_t BitsAt(const std::string& data, std::int64_t pos, int n, bool peek = false) {
  const auto bits = static_cast<std::int64_t>(data.size()) * 8;
  if (peek && pos + n > bits) return 0;
  std::uint32_t value = 0;
  for (std::int64_t bit = pos; bit < pos + n; ++bit) {
    const unsigned b = bit < bits ? (static_cast<unsigned char>(data[static_cast<std::size_t>(bit / 8)]) >> (7 - bit % 8)) & 1u : 0u;
    value = (value << 1) | b;
  }
  return value;
}

// Reads, peeks and skips chosen at random from a seed, each checked against the file;
// returns the first difference, or nothing.
std::string WalkAgainstFile(BitReader& reader, const std::string& data, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::int64_t pos = 0;
  const std::int64_t totalBits = static_cast<std::int64_t>(data.size()) * 8;
  auto where = [&] { return " at bit " + std::to_string(pos); };
  while (!ReaderAtEnd(reader)) {
    const int op = static_cast<int>(random() % 8);
    const int n = static_cast<int>(random() % 33);
    if (op < 3) {
      if (ReadBits(reader, n) != BitsAt(data, pos, n)) return "read of " + std::to_string(n) + where();
      pos += n;
    } else if (op < 5) {
      if (PeekBits(reader, n) != BitsAt(data, pos, n, true)) return "peek of " + std::to_string(n) + where();
    } else if (op == 5 && pos % 8 == 0) {
      const std::int64_t ahead = random() % 64;
      std::uint8_t byte = 0;
      const bool inside = pos / 8 + ahead < static_cast<std::int64_t>(data.size());
      const bool got = PeekByteAhead(reader, ahead, byte);
      // Only the default block size looks past the block; a miss is then no answer.
      if (got && (!inside || byte != static_cast<std::uint8_t>(data[static_cast<std::size_t>(pos / 8 + ahead)]))) {
        return "byte ahead" + where();
      }
    } else {
      const std::int64_t count = random() % 16;
      SkipBytes(reader, count);
      pos += 8 * count;
    }
    if (ReaderAtEnd(reader) != (pos >= totalBits)) return "end flag" + where();
  }
  if (ReadBits(reader, 8) != 0 || PeekBits(reader, 8) != 0) return "a read past the end";
  return {};
}

struct BoundaryCase {
  int block;       // bytes a block holds
  int blocks;      // blocks read ahead
  std::size_t size;  // bytes in the file
  const char* note;
};

TEST(ReadAhead, GivesTheFileBitForBitAtEveryBlockBoundary) {
  const BoundaryCase cases[] = {
      {1, 4, 40, "blocks of one byte: a peek of 32 bits spans five of them"},
      {3, 3, 99, "the file ends with a full block"},
      {3, 4, 100, "one byte after the last full block"},
      {4, 3, 102, "two bytes after it: a peek reaches the end of the file"},
      {7, 5, 500, "an odd block size"},
      {4096, 4, 4096 * 6, "a file of whole blocks, more than the ring holds"},
      {4096, 4, 4096 * 9 + 3, "a cut file: a few bytes of a last block"},
      {kReaderBlockSize, 3, static_cast<std::size_t>(kReaderBlockSize) * 2 + 5, "the default block size"},
  };
  TempDir dir;
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.note);
    const std::string data = RandomBytes(c.size, static_cast<std::uint32_t>(c.size));
    const std::string path = dir.Write("ahead.bin", data);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      BitReader reader(c.block, c.blocks);
      OpenReader(reader, path);
      ASSERT_TRUE(reader.ahead) << "no reading thread";
      EXPECT_EQ(ReaderSize(reader), static_cast<std::int64_t>(c.size));
      EXPECT_EQ(WalkAgainstFile(reader, data, seed), "") << "seed " << seed;
      EXPECT_EQ(ReaderPosition(reader), static_cast<std::int64_t>(c.size));
      EXPECT_FALSE(reader.readFailed);
    }
  }
}

// A reader closed long before the end stops its thread, which may be waiting for room in
// the ring or be reading.
TEST(ReadAhead, ClosingEarlyEndsTheThread) {
  TempDir dir;
  const std::string path = dir.Write("long.bin", RandomBytes(1 << 20, 5));
  for (int read : {0, 1, 4096, 100000}) {
    BitReader reader(4096, 4);
    OpenReader(reader, path);
    SkipBytes(reader, read);
    CloseReader(reader);
    EXPECT_FALSE(reader.ahead) << read;
    EXPECT_EQ(reader.file, nullptr) << read;
  }
}

#if defined(__GLIBC__)
// A stream whose reads fail (EIO) once `good` bytes have been read, as a failing disk's.
struct FailingSource {
  std::string data;
  std::size_t good;
  std::size_t at = 0;
};

std::FILE* OpenFailingStream(FailingSource& source) {
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* out, std::size_t size) -> ssize_t {
    auto& s = *static_cast<FailingSource*>(cookie);
    if (s.at >= s.good) {
      errno = EIO;
      return -1;
    }
    const std::size_t n = std::min({size, s.good - s.at, s.data.size() - s.at});
    std::memcpy(out, s.data.data() + s.at, n);
    s.at += n;
    return static_cast<ssize_t>(n);
  };
  std::FILE* stream = fopencookie(&source, "rb", io);
  if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

// Every byte before the block that failed is handed on (but the last, whose read loads
// that block), none of that block, and the failure is a read failure, never the end of
// the file.
TEST(ReadAhead, AReadFailingInABlockReadAheadStopsBeforeThatBlock) {
  constexpr int kBlock = 4096;
  struct Case {
    std::size_t good;
    const char* note;
  } cases[] = {
      {kBlock, "the second block fails at its start"},
      {kBlock * 3 + 100, "the fourth block fails inside"},
      {kBlock * 7, "a block beyond the first ring fails"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    FailingSource source{RandomBytes(kBlock * 10, 11), c.good};
    BitReader reader(kBlock, 3);
    OpenReaderOn(reader, OpenFailingStream(source), "failing.bin");
    ASSERT_TRUE(reader.ahead);
    const std::size_t wholeBlocks = c.good / kBlock * kBlock;
    std::size_t delivered = 0;
    bool failed = false;
    try {
      while (!ReaderAtEnd(reader)) {
        const auto byte = static_cast<char>(ReadBits(reader, 8));
        ASSERT_EQ(byte, source.data[delivered]) << "byte " << delivered;
        ++delivered;
      }
    } catch (const DemuxError& e) {
      failed = true;
      EXPECT_EQ(e.reason(), reason::kUnreadable);
    }
    EXPECT_TRUE(failed) << "the failure passed for the end of the file";
    EXPECT_TRUE(reader.readFailed);
    EXPECT_EQ(delivered + 1, wholeBlocks);
  }
}
#endif

#ifndef _WIN32
// With no address space left for a thread's stack, the reader reads on its own thread.
TEST(ReadAhead, NoThreadToBeHadReadsOnTheCallingThread) {
  TempDir dir;
  const std::string data = RandomBytes(100000, 21);
  const std::string path = dir.Write("plain.bin", data);
  const std::string report = test::InChild([&]() -> std::string {
    // Stacks of ended threads are kept for new ones: threads that hold them until the
    // end leave none to reuse.
    std::atomic<bool> release{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < 16; ++i) holders.emplace_back([&release] { release.wait(false); });
    struct Release {
      std::atomic<bool>& flag;
      std::vector<std::thread>& threads;
      ~Release() {
        flag = true;
        flag.notify_all();
        for (auto& t : threads) t.join();
      }
    } releaseAtEnd{release, holders};
    // A thread needs megabytes of stack: a limit just above what is in use denies it.
    if (!test::LimitAddressSpaceGrowth(2u << 20)) return "no limit";
    try {
      std::thread([] {}).join();
      return "a thread could still be started";
    } catch (const std::system_error&) {
    }
    BitReader reader(4096, 4);
    OpenReader(reader, path);
    if (reader.ahead) return "a reading thread was started";
    std::string difference = WalkAgainstFile(reader, data, 7);
    return difference.empty() ? "read" : difference;
  });
  EXPECT_EQ(report, "read");
}
#endif

}  // namespace
}  // namespace camdrop
