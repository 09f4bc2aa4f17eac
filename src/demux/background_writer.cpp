/*
 * Runs file writes on one thread, started by the first Submit, while the submitting thread goes
 * on. One mutex guards the queue, the tickets and the stop flag; one condition variable announces
 * both new and finished jobs. Only pointers are queued, so the data, file and ticket must outlive
 * the write.
 */
#include "demux/background_writer.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace camdrop {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Run leaves only when the queue is empty, so jobs still waiting are written before this
  // returns.
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Submit(std::FILE* file, const std::uint8_t* data, std::size_t count,
                              WriteTicket& ticket) {
  {
    std::lock_guard lock(mutex_);
    try {
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      jobs_.push_back(Job{file, data, count, &ticket});
    } catch (const std::system_error& error) {
      ticket.error = error.code().value() != 0 ? error.code().value() : EAGAIN;
      return;
    } catch (const std::bad_alloc&) {
      ticket.error = ENOMEM;
      return;
    }
    ticket.pending = true;
  }
  changed_.notify_all();
}

int BackgroundWriter::Wait(WriteTicket& ticket) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !ticket.pending; });
  int error = ticket.error;
  // Each error is handed out once; the ticket can then be used again.
  ticket.error = 0;
  return error;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = jobs_.front();
    jobs_.pop_front();
    // Unlocked during the write, so Submit need not wait for the disk.
    lock.unlock();
    errno = 0;
    bool written = std::fwrite(job.data, 1, job.count, job.file) == job.count;
    int error = errno != 0 ? errno : EIO;  // errno belongs to this thread: keep it now
    lock.lock();
    if (!written && job.ticket->error == 0) job.ticket->error = error;
    job.ticket->pending = false;
    changed_.notify_all();
  }
}

}  // namespace camdrop
