#include "platform/disk_io.h"
#include "platform/disk_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "common/aligned_buffer.h"
#include "platform/files.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>
#endif

namespace camdrop::platform {
namespace {

using test::PatternedBytes;
using test::ReadFile;
using test::TempDir;

constexpr std::size_t kMiB = 1024 * 1024;

// Everything DiskReader gives when read in order, `block` bytes at a time.
std::optional<std::string> ReadAllBack(const std::string& path, std::size_t block) {
  DiskReader file = DiskReader::Open(path, DiskReadOrder::InOrder);
  if (!file.IsOpen()) return std::nullopt;
  AlignedBuffer buffer = MakeAlignedBuffer(block);
  std::string all;
  for (;;) {
    std::int64_t got = file.Read(buffer.get(), block);
    if (got < 0) return std::nullopt;
    all.append(reinterpret_cast<const char*>(buffer.get()), static_cast<std::size_t>(got));
    if (got < static_cast<std::int64_t>(block)) return all;
  }
}

TEST(DiskReaderInOrder, ReadsTheWholeFileWhateverItsLength) {
  struct Case {
    std::size_t size;
    std::size_t block;
  };
  const Case cases[] = {
      {0, kDiskBlock},
      {1, kDiskBlock},
      {kDiskBlock - 1, kDiskBlock},
      {kDiskBlock, kDiskBlock},
      {kDiskBlock + 1, kDiskBlock},
      {kMiB + 3, 64 * 1024},
      {3 * kMiB, kMiB},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.Write("copy.bin", PatternedBytes(c.size));
    auto back = ReadAllBack(path, c.block);
    ASSERT_TRUE(back.has_value()) << c.size;
    EXPECT_TRUE(*back == PatternedBytes(c.size)) << c.size << " bytes, blocks of " << c.block;
  }
  EXPECT_FALSE(DiskReader::Open(dir.Path("missing.bin"), DiskReadOrder::InOrder).IsOpen());
}

#ifndef _WIN32
// Bytes this process has had fetched from the storage layer.
std::optional<std::uint64_t> BytesFromStorage() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "read_bytes:") return value;
  }
  return std::nullopt;
}
#endif

TEST(DiskReaderInOrder, ReadsFromTheDiskNotFromTheCache) {
#ifdef _WIN32
  GTEST_SKIP() << "the bytes fetched from the disk are counted through /proc/self/io (Linux)";
#else
  TempDir dir;
  const std::size_t size = 8 * kMiB;
  std::string path = dir.Write("copy.bin", PatternedBytes(size));
  // Flushed, then read once the plain way: all of it is now in the cache.
  std::FILE* file = OpenFile(path, "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fsync(fileno(file)), 0);
  std::string plain = ReadFile(path);
  std::fclose(file);
  auto before = BytesFromStorage();
  if (!before) GTEST_SKIP() << "no /proc/self/io here";
  ASSERT_EQ(ReadFile(path).size(), size);
  auto warm = BytesFromStorage();
  if (*warm - *before >= size) GTEST_SKIP() << "this file system does not keep a file in the cache";

  auto back = ReadAllBack(path, kMiB);
  auto after = BytesFromStorage();
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == plain);
  EXPECT_GE(*after - *warm, size) << "the read-back was served from the cache";
#endif
}

#ifndef _WIN32
// How many bytes of the file at `path` the page cache holds.
std::optional<std::uint64_t> CachedBytes(const std::string& path, std::size_t size) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((size + page - 1) / page);
  const bool known = mincore(map, size, resident.data()) == 0;
  munmap(map, size);
  if (!known) return std::nullopt;
  std::uint64_t cached = 0;
  for (unsigned char r : resident) cached += (r & 1) != 0 ? page : 0;
  return cached;
}

// Flushes the file and asks for all its pages to leave the cache, so that reading it fills
// the cache the way reading a card does (read-ahead, in large pieces).
void DropFromCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  fsync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}
#endif

// Read in 1 MiB steps, as the copy reads a card and as the read-back reads a copy: none of
// the file may be left in the cache at the end, whatever pieces the cache held it in.
TEST(ForgetReadBytes, NothingReadIsLeftInTheCache) {
#ifdef _WIN32
  GTEST_SKIP() << "the cache is only asked on Linux";
#else
  TempDir dir;
  // Large enough for the read-ahead to grow to its largest pieces.
  const std::size_t size = 64 * kMiB + 12345;
  const std::string path = dir.Write("cold.bin", PatternedBytes(size));
  ASSERT_EQ(ReadFile(path).size(), size);
  auto warm = CachedBytes(path, size);
  ASSERT_TRUE(warm.has_value());
  if (*warm < size / 2) GTEST_SKIP() << "this file system does not keep a file in the cache";
  DropFromCache(path);
  if (CachedBytes(path, size).value_or(size) != 0) {
    GTEST_SKIP() << "this file system keeps a file in the cache whatever it is told";
  }

  std::FILE* file = OpenFile(path, "rb");
  ASSERT_NE(file, nullptr);
  std::string block(kMiB, '\0');
  std::uint64_t read = 0;
  for (std::size_t got; (got = std::fread(block.data(), 1, kMiB, file)) > 0;) {
    read += got;
    ForgetReadBytes(file, read);
  }
  std::fclose(file);
  EXPECT_EQ(read, size);
  EXPECT_EQ(CachedBytes(path, size), 0u) << "after the copy's reads";

  DropFromCache(path);
  ASSERT_EQ(ReadAllBack(path, kMiB), PatternedBytes(size));
  EXPECT_EQ(CachedBytes(path, size), 0u) << "after the read-back";
#endif
}

// A file written in 1 MiB steps, with PushToDisk after each.
TEST(PushToDisk, KeepsWhatIsNotYetOnTheDiskWithinTwoWindows) {
  TempDir dir;
  const std::string block = PatternedBytes(kMiB);
  const std::string path = dir.Path("copy.bin");
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr);
  std::setvbuf(file, nullptr, _IONBF, 0);
  WriteBehind state;
  std::uint64_t written = 0;
  const std::uint64_t total = 5 * kWriteBehindWindow + kMiB / 2;
  while (written < total) {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kMiB, total - written));
    ASSERT_EQ(std::fwrite(block.data(), 1, count, file), count);
    written += count;
    ASSERT_TRUE(PushToDisk(file, state, written));
    EXPECT_LE(state.onDisk, written);
    EXPECT_LE(written - state.onDisk, 2 * kWriteBehindWindow) << "at " << written;
  }
#ifdef _WIN32
  EXPECT_EQ(state.onDisk, written) << "the lazy writer's progress can't be asked for";
#else
  EXPECT_FALSE(state.unsupported);
  EXPECT_EQ(state.onDisk, 4 * kWriteBehindWindow) << "the window before the last started one";
#endif
  EXPECT_TRUE(SyncFile(file));
  std::fclose(file);
  EXPECT_EQ(FileSizeOnDisk(path), total);
}

TEST(PushToDisk, AFileWithoutRangesFollowsWhatIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "pipes are a Linux case here";
#else
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* file = fdopen(ends[1], "wb");
  ASSERT_NE(file, nullptr);
  WriteBehind state;
  EXPECT_TRUE(PushToDisk(file, state, 3 * kWriteBehindWindow));
  EXPECT_TRUE(state.unsupported);
  EXPECT_EQ(state.onDisk, 3 * kWriteBehindWindow);
  std::fclose(file);
  close(ends[0]);
#endif
}

}  // namespace
}  // namespace camdrop::platform
