// A thread that reads a file block by block into a small ring of buffers while its reader
// parses the block before: the copy from the page cache and the parsing overlap. Blocks
// are handed over by swapping buffers, never copied.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/aligned_buffer.h"

namespace camdrop {

struct AheadBlock {
  AlignedBuffer buffer;
  int bytes = 0;        // bytes read into it; fewer than a block at the end of the file
  bool failed = false;  // the read failed: no byte of it may be trusted
  // The file ends here (or failed): nothing follows it.
  bool last(int blockSize) const { return failed || bytes < blockSize; }
};

class ReadAhead {
 public:
  // Nothing when the buffers or the thread can't be had: the caller then reads itself.
  // The thread owns `file` from here until Stop; the file's position is where it starts.
  static std::unique_ptr<ReadAhead> Start(std::FILE* file, int blockSize, int blocks);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The block `k` after the next one to be taken (0: the next one), waiting for it; an
  // empty block past the last one of the file. k must be below the ring's size.
  const AheadBlock& Peek(int k);
  // Takes the next block: its buffer is swapped with `spent`, which the thread fills again
  // later. Returns its byte count, or -1 when its read failed.
  int Take(AlignedBuffer& spent);
  int Blocks() const { return static_cast<int>(ring_.size()); }

  // Ends the thread; the file is the caller's again (its position is then anywhere).
  void Stop();

 private:
  ReadAhead(std::FILE* file, int blockSize, std::vector<AheadBlock> ring);
  void Run();
  bool MayFill(std::uint64_t index) const;
  void WakeThread();
  // Returns once `count` is no longer `seen`.
  void WaitForChange(const std::atomic<std::uint64_t>& count, std::uint64_t seen);
  void Notify();
  std::uint64_t Half() const { return (ring_.size() + 1) / 2; }

  std::FILE* file_;
  int blockSize_;
  std::vector<AheadBlock> ring_;
  AheadBlock end_;
  // Counts of blocks filled by the thread and taken by the reader; filled - taken blocks
  // wait in the ring.
  alignas(64) std::atomic<std::uint64_t> filled_{0};
  alignas(64) std::atomic<std::uint64_t> taken_{0};
  std::atomic<std::uint64_t> lastBlock_{~std::uint64_t{0}};  // index of the file's last block once read
  std::atomic<std::uint64_t> needed_{0};  // blocks the reader waits to see filled
  alignas(64) std::atomic<std::uint64_t> wake_{0};  // changed to wake the thread
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace camdrop
