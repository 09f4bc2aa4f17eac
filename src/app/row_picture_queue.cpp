#include "app/row_picture_queue.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/thread_priority.h"

namespace camdrop {

RowPictureQueue::RowPictureQueue(RowPictureWork work) : work_(std::move(work)) {}

RowPictureQueue::~RowPictureQueue() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowPictureQueue::Show(const std::vector<RowPicture>& rows) {
  Stop();
  if (rows.empty()) return;
  cancel_ = std::make_shared<std::atomic<int>>(0);
  {
    std::lock_guard lock(mutex_);
    for (const RowPicture& row : rows) queue_.push_back({row, batch_, cancel_});
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        // No thread to be had: the rows keep their places without pictures.
        queue_.clear();
      }
    }
  }
  wake_.notify_all();
}

void RowPictureQueue::Stop() {
  ++batch_;
  if (cancel_) cancel_->store(1);
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void RowPictureQueue::Work() {
  platform::LowerCurrentThreadPriority();
  RowPictureMaker maker;
  try {
    if (work_.maker) maker = work_.maker();
  } catch (const std::exception&) {
    // No maker to be had: every row gets its icon, and the thread still serves the queue.
  }
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    if (task.cancel->load() != 0) continue;
    Make(task, maker);
  }
}

void RowPictureQueue::Make(const Task& task, const RowPictureMaker& maker) {
  const std::string& path = task.row.sourcePath;
  std::optional<FileKey> key;
  platform::FileTimes times;
  if (const std::optional<std::uint64_t> length = platform::FileLength(path);
      length && platform::ReadTimes(path, times)) {
    key = FileKey{path, *length, times.lastWrite, task.row.isImage, task.row.asWidescreen};
    if (const auto known = made_.find(*key); known != made_.end()) {
      Deliver(task, known->second);
      return;
    }
  }

  const auto deadline = work_.now() + work_.limit;
  RowImagePtr picture;
  if (maker) {
    try {
      picture = maker(task.row, task.cancel.get(), deadline);
    } catch (const std::exception&) {
      // Out of memory, say: this file has no picture, and the others still get theirs.
      picture = nullptr;
    }
  }
  // Stopped while it was made: nothing to show, and nothing learnt about the file.
  if (task.cancel->load() != 0) return;
  if (work_.now() > deadline) picture = nullptr;
  // A file that can't be looked at is tried again when it is asked for again.
  if (key) made_[*key] = picture;
  Deliver(task, std::move(picture));
}

void RowPictureQueue::Deliver(const Task& task, RowImagePtr picture) {
  if (!work_.post) return;
  try {
    work_.post([this, alive = std::weak_ptr<int>(alive_), batch = task.batch, row = task.row,
                picture = std::move(picture)] {
      // Runs on the user-interface thread, where this queue is destroyed too.
      if (alive.expired() || batch != batch_ || !work_.show) return;
      work_.show(row, picture);
    });
  } catch (const std::exception&) {
    // Nothing could carry it: the row keeps its place without a picture.
  }
}

}  // namespace camdrop
