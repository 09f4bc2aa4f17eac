// Linux: many direct reads at once through io_uring, from one thread. (Handed over this way,
// a direct read of ext4 also holds the file's lock only while it is handed to the disk, not
// until its data is in, as a pread does.)
#include <liburing.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/disk_reader.h"

namespace camdrop::platform {
namespace {

// Reads in flight at once: as many as a disk's queue commonly takes (a virtual disk: 128;
// there 64 took some 3 ms longer for 1,773 blocks, 256 no less).
constexpr unsigned kDepth = 128;
// Buffers for twice as many: while the blocks that have arrived are handed on (compared,
// some 2 ms for 1,773 blocks), as many further reads are in flight.
constexpr unsigned kSlots = 2 * kDepth;

// The block of `offsets[index]` read as ReadBlock reads it, and handed on.
void ReadAlone(const DiskReader& reader, std::size_t index, const std::uint64_t* offsets,
               const DiskReader::BlockRead& take) {
  void* block = nullptr;
  if (posix_memalign(&block, kDiskBlock, kDiskBlock) != 0) {
    take(index, -1, nullptr);
    return;
  }
  auto* bytes = static_cast<std::uint8_t*>(block);
  take(index, reader.ReadBlock(offsets[index], bytes), bytes);
  std::free(block);
}

}  // namespace

bool DiskReader::ReadTogether(const std::uint64_t* offsets, std::size_t count,
                              const BlockRead& take) const {
  // Through the cache, the reads asked for ahead reach the disk together already.
  if (!IsOpen() || !direct_) return false;
  io_uring ring;
  // The reads' completions are taken only when this thread asks for them, instead of each
  // interrupting it (some 1 ms less for 1,773 blocks); kernels before 6.1 lack this.
  constexpr unsigned kTakenWhenAsked = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
  if (io_uring_queue_init(kDepth, &ring, kTakenWhenAsked) < 0 &&
      io_uring_queue_init(kDepth, &ring, 0) < 0) {
    return false;
  }
  // Each read has a slot of the buffer, page-aligned for direct reads.
  void* memory = nullptr;
  if (posix_memalign(&memory, kDiskBlock, std::size_t{kSlots} * kDiskBlock) != 0) {
    io_uring_queue_exit(&ring);
    return false;
  }
  auto* buffer = static_cast<std::uint8_t*>(memory);
  std::vector<unsigned> freeSlots;
  for (unsigned slot = kSlots; slot-- > 0;) freeSlots.push_back(slot);
  std::vector<std::size_t> indexOf(kSlots);
  struct Arrived {
    unsigned slot;
    int result;
  };
  std::vector<Arrived> arrived;
  const int fd = static_cast<int>(handle_);
  std::size_t next = 0, inFlight = 0;
  // Queues further reads, as many as the depth and the free slots allow.
  auto queue = [&] {
    while (next < count && inFlight < kDepth && !freeSlots.empty()) {
      io_uring_sqe* sqe = io_uring_get_sqe(&ring);
      if (sqe == nullptr) break;
      const unsigned slot = freeSlots.back();
      freeSlots.pop_back();
      indexOf[slot] = next;
      io_uring_prep_read(sqe, fd, buffer + std::size_t{slot} * kDiskBlock, kDiskBlock,
                         offsets[next]);
      io_uring_sqe_set_data64(sqe, slot);
      ++next;
      ++inFlight;
    }
  };
  while (next < count || inFlight > 0) {
    queue();
    const int submitted = io_uring_submit_and_wait(&ring, 1);
    if (submitted < 0 && submitted != -EINTR && submitted != -EAGAIN && submitted != -EBUSY) {
      // A broken ring, with reads perhaps still in flight into the buffer: both are left
      // to them, and the blocks not yet handed on are read one by one.
      std::vector<bool> inUse(kSlots, true);
      for (const unsigned slot : freeSlots) inUse[slot] = false;
      for (unsigned slot = 0; slot < kSlots; ++slot) {
        if (inUse[slot]) ReadAlone(*this, indexOf[slot], offsets, take);
      }
      for (; next < count; ++next) ReadAlone(*this, next, offsets, take);
      return true;
    }
    io_uring_cqe* cqe = nullptr;
    unsigned head = 0, seen = 0;
    io_uring_for_each_cqe(&ring, head, cqe) {
      arrived.push_back({static_cast<unsigned>(io_uring_cqe_get_data64(cqe)), cqe->res});
      ++seen;
    }
    io_uring_cq_advance(&ring, seen);
    inFlight -= seen;
    // The disk gets the next reads before those that arrived are handed on. Reads this
    // submit leaves queued go with the next one, which also says whether the ring broke.
    queue();
    if (io_uring_sq_ready(&ring) > 0) io_uring_submit(&ring);
    for (const Arrived& read : arrived) {
      std::uint8_t* block = buffer + std::size_t{read.slot} * kDiskBlock;
      const std::size_t index = indexOf[read.slot];
      // A read that ended early or failed is made again as ReadBlock makes it, which says
      // what the disk holds there (a short block at the end of the file, or an error).
      if (read.result == static_cast<int>(kDiskBlock)) {
        take(index, read.result, block);
      } else {
        take(index, ReadBlock(offsets[index], block), block);
      }
      freeSlots.push_back(read.slot);
    }
    arrived.clear();
  }
  io_uring_queue_exit(&ring);
  std::free(buffer);
  return true;
}

}  // namespace camdrop::platform
