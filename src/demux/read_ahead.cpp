#include "demux/read_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace camdrop {

namespace {

// A handover takes a few microseconds, as long as parsing some kilobytes: a thread that
// finds nothing to do looks again for a while before it sleeps, and sleeps until half the
// ring has changed hands, so that neither thread wakes the other for every block.
constexpr int kSpins = 1000;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

// A mutex and a condition variable rather than std::atomic::wait: where there is no futex
// (the Windows build), libstdc++ 12 looks at the value before it takes the mutex of its
// condition variable, and its notifier never takes that mutex, so a notice in between is
// lost and the waiter sleeps for good; it also shares each condition variable among many
// atomics, so a notify_one can wake the wrong waiter.
void ReadAhead::WaitForChange(const std::atomic<std::uint64_t>& count, std::uint64_t seen) {
  for (int i = 0; i < kSpins; ++i) {
    if (count.load(std::memory_order_acquire) != seen) return;
    Relax();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return count.load(std::memory_order_acquire) != seen; });
}

// Called after the count changed: a waiter that saw the old count holds the mutex until it
// sleeps, so taking the mutex here means the notice can't come before the sleep.
void ReadAhead::Notify() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

std::unique_ptr<ReadAhead> ReadAhead::Start(std::FILE* file, int blockSize, int blocks) {
  if (file == nullptr || blockSize <= 0 || blocks <= 0) return nullptr;
  std::vector<AheadBlock> ring;
  try {
    ring.resize(static_cast<std::size_t>(blocks));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (AheadBlock& block : ring) {
    block.buffer = MakeAlignedBuffer(static_cast<std::size_t>(blockSize));
    if (!block.buffer) return nullptr;
  }
  std::unique_ptr<ReadAhead> ahead(new (std::nothrow) ReadAhead(file, blockSize, std::move(ring)));
  if (!ahead) return nullptr;
  try {
    ahead->thread_ = std::thread([raw = ahead.get()] { raw->Run(); });
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: the reader reads on its own thread
  }
  return ahead;
}

ReadAhead::ReadAhead(std::FILE* file, int blockSize, std::vector<AheadBlock> ring)
    : file_(file), blockSize_(blockSize), ring_(std::move(ring)) {}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  WakeThread();
  thread_.join();
}

void ReadAhead::WakeThread() {
  wake_.fetch_add(1);
  Notify();
}

// Room for the block `index`: once half the ring is free, or at once when the reader
// waits for it.
bool ReadAhead::MayFill(std::uint64_t index) const {
  const std::uint64_t held = index - taken_.load(std::memory_order_acquire);
  return held < ring_.size() && (held <= ring_.size() - Half() || index < needed_.load());
}

void ReadAhead::Run() {
  const std::uint64_t ringSize = ring_.size();
  for (std::uint64_t index = 0;; ++index) {
    if (index - taken_.load(std::memory_order_acquire) >= ringSize) {
      for (;;) {
        const std::uint64_t seen = wake_.load();
        if (stop_.load()) return;
        if (MayFill(index)) break;
        WaitForChange(wake_, seen);
      }
    }
    if (stop_.load()) return;
    AheadBlock& block = ring_[index % ringSize];
    const std::size_t got = std::fread(block.buffer.get(), 1, static_cast<std::size_t>(blockSize_), file_);
    block.bytes = static_cast<int>(got);
    // A failing disk must not pass for the end of the file.
    block.failed = std::ferror(file_) != 0;
    const bool last = block.last(blockSize_);
    if (last) lastBlock_.store(index, std::memory_order_relaxed);
    filled_.store(index + 1, std::memory_order_release);
    // A reader that found the ring empty waits for half of it (or more), or for the last
    // block.
    if (last || index + 1 - taken_.load(std::memory_order_acquire) >= Half()) Notify();
    if (last) return;
  }
}

const AheadBlock& ReadAhead::Peek(int k) {
  const std::uint64_t taken = taken_.load(std::memory_order_relaxed);
  const std::uint64_t want = taken + static_cast<std::uint64_t>(k);
  bool waited = false;
  for (;;) {
    const std::uint64_t filled = filled_.load(std::memory_order_acquire);
    // After a wait, half the ring (or the rest of the file) is read before going on.
    if (filled > want && (!waited || filled - taken >= std::max<std::uint64_t>(Half(), want - taken + 1))) {
      return ring_[want % ring_.size()];
    }
    // lastBlock_ is stored before the count that publishes the block.
    const std::uint64_t last = lastBlock_.load(std::memory_order_relaxed);
    if (last != ~std::uint64_t{0}) {
      if (last < want) return end_;
      if (filled > want) return ring_[want % ring_.size()];
    }
    if (!thread_.joinable()) return end_;
    if (!waited) {
      // The thread may be waiting for half the ring to be free: this block can't wait.
      needed_.store(want + 1);
      WakeThread();
      waited = true;
    }
    WaitForChange(filled_, filled);
  }
}

int ReadAhead::Take(AlignedBuffer& spent) {
  const std::uint64_t taken = taken_.load(std::memory_order_relaxed);
  AheadBlock& block = const_cast<AheadBlock&>(Peek(0));
  if (&block == &end_) return 0;
  const int bytes = block.failed ? -1 : block.bytes;
  std::swap(block.buffer, spent);
  taken_.store(taken + 1, std::memory_order_release);
  // Half the ring is free again: the thread may be waiting for that.
  if (filled_.load(std::memory_order_acquire) - (taken + 1) == ring_.size() - Half()) WakeThread();
  return bytes;
}

}  // namespace camdrop
