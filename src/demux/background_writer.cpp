#include "demux/background_writer.h"

namespace camdrop {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Submit(std::FILE* file, const std::uint8_t* data, std::size_t count,
                              WriteTicket& ticket) {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    ticket.pending = true;
    jobs_.push_back(Job{file, data, count, &ticket});
  }
  changed_.notify_all();
}

bool BackgroundWriter::Wait(WriteTicket& ticket) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !ticket.pending; });
  bool written = !ticket.failed;
  ticket.failed = false;
  return written;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    bool written = std::fwrite(job.data, 1, job.count, job.file) == job.count;
    lock.lock();
    if (!written) job.ticket->failed = true;
    job.ticket->pending = false;
    changed_.notify_all();
  }
}

}  // namespace camdrop
