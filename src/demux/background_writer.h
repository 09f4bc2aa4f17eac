// Writes blocks of stream data on a thread of its own, so that the kernel's copy of one
// block into the page cache overlaps the reading and parsing of the next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace camdrop {

// The state of one queued block; touched only under the writer's lock.
struct WriteTicket {
  bool pending = false;
  int error = 0;  // errno of a block that was not written whole; 0 when none failed
};

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  ~BackgroundWriter();  // writes what is queued, then ends its thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues `count` bytes at `data` for `file`, in order after every block queued before.
  // The bytes must stay as they are until Wait(ticket) has returned. When the thread
  // can't be started or the block can't be queued (low memory), the block counts as not
  // written and Wait reports it.
  void Submit(std::FILE* file, const std::uint8_t* data, std::size_t count, WriteTicket& ticket);

  // Waits until the ticket's block (if any) has been written. Returns 0, or the errno of
  // a block of this ticket that was not written whole; the failure is then cleared.
  int Wait(WriteTicket& ticket);

 private:
  struct Job {
    std::FILE* file;
    const std::uint8_t* data;
    std::size_t count;
    WriteTicket* ticket;
  };

  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // started with the first block
};

}  // namespace camdrop
