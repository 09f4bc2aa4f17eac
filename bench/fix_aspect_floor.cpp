// The disk's share of a repair in place, with none of the repair's own work: reads the whole
// video in as many shares side by side as the repair does, writes each byte that the repair
// changes back as it was read (one write per changed header, started on its way to the disk
// a few at a time), flushes, and reads each written block back past the cache. The video is
// left as it was. Timed from outside against cat, it is what fix-aspect could at best take on
// this machine. Linux only.
// Usage: camdrop_fix_aspect_floor VIDEO OFFSETS, OFFSETS a file of the changed bytes' offsets,
// one a line, by increasing offset (camdrop_bench --headers VIDEO writes them).
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRead = 128 * 1024;  // as the repair's search reads
constexpr int kMostShares = 8;
constexpr std::size_t kBatch = 8;  // writes started on their way together
constexpr off_t kBlock = 4096;
constexpr unsigned kDepth = 128;  // read-back reads in flight

bool ReadShare(const char* path, off_t from, off_t to, const std::vector<off_t>& offsets) {
  const int file = open(path, O_RDWR);
  if (file < 0) return false;
  std::vector<char> buffer(kRead);
  auto next = std::lower_bound(offsets.begin(), offsets.end(), from);
  auto batchFrom = next;
  bool ok = true;
  for (off_t at = from; at < to && ok;) {
    const ssize_t got = pread(file, buffer.data(), kRead, at);
    if (got <= 0) break;
    for (; next != offsets.end() && *next < std::min(at + got, to); ++next) {
      ok = pwrite(file, &buffer[static_cast<std::size_t>(*next - at)], 1, *next) == 1 && ok;
      if (next + 1 - batchFrom == static_cast<std::ptrdiff_t>(kBatch)) {
        ok =
            sync_file_range(file, *batchFrom, *next + 1 - *batchFrom, SYNC_FILE_RANGE_WRITE) == 0 &&
            ok;
        batchFrom = next + 1;
      }
    }
    at += got;
  }
  return close(file) == 0 && ok;
}

// Each block that holds an offset, read with O_DIRECT, kDepth at a time.
bool ReadBack(const char* path, const std::vector<off_t>& offsets) {
  std::vector<off_t> blocks;
  for (const off_t offset : offsets) {
    if (blocks.empty() || blocks.back() != offset / kBlock * kBlock)
      blocks.push_back(offset / kBlock * kBlock);
  }
  const int file = open(path, O_RDONLY | O_DIRECT);
  void* memory = nullptr;
  io_uring ring;
  if (file < 0 || posix_memalign(&memory, kBlock, kDepth * kBlock) != 0 ||
      io_uring_queue_init(kDepth, &ring, 0) < 0) {
    return false;
  }
  char* buffer = static_cast<char*>(memory);
  std::vector<unsigned> idle;  // slots of `buffer` that no read is filling
  for (unsigned slot = 0; slot < kDepth; ++slot) idle.push_back(slot);
  std::size_t next = 0, done = 0;
  bool ok = true;
  while (done < blocks.size()) {
    for (; !idle.empty() && next < blocks.size(); ++next) {
      const unsigned slot = idle.back();
      idle.pop_back();
      io_uring_sqe* entry = io_uring_get_sqe(&ring);
      io_uring_prep_read(entry, file, buffer + slot * kBlock, kBlock, blocks[next]);
      io_uring_sqe_set_data64(entry, slot);
    }
    if (io_uring_submit_and_wait(&ring, 1) < 0) return false;
    io_uring_cqe* completion = nullptr;
    unsigned head = 0, seen = 0;
    io_uring_for_each_cqe(&ring, head, completion) {
      ok = completion->res > 0 && ok;
      idle.push_back(static_cast<unsigned>(io_uring_cqe_get_data64(completion)));
      ++seen;
    }
    io_uring_cq_advance(&ring, seen);
    done += seen;
  }
  io_uring_queue_exit(&ring);
  std::free(memory);
  return close(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s VIDEO OFFSETS\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  std::vector<off_t> offsets;
  std::ifstream list(argv[2]);
  for (long long offset = 0; list >> offset;) offsets.push_back(offset);
  struct stat facts {};
  if (stat(path, &facts) != 0 || offsets.empty()) return 1;
  const off_t size = facts.st_size;
  const int shares =
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostShares);
  std::vector<char> shareOk(static_cast<std::size_t>(shares), 0);
  std::vector<std::thread> threads;
  for (int share = 0; share < shares; ++share) {
    threads.emplace_back([&, share] {
      shareOk[static_cast<std::size_t>(share)] =
          ReadShare(path, size * share / shares, size * (share + 1) / shares, offsets);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const int file = open(path, O_RDONLY);
  const bool flushed = file >= 0 && fsync(file) == 0 && close(file) == 0;
  const bool read = ReadBack(path, offsets);
  const bool ok =
      flushed && read && std::all_of(shareOk.begin(), shareOk.end(), [](char c) { return c != 0; });
  return ok ? 0 : 1;
}
