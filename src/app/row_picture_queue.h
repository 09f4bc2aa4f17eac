// The pictures of the main window's file list, made one row at a time on one background
// thread of low priority and shown each in its row as soon as it is made. The front end
// makes a picture (one card file into its toolkit's image) and shows it; this queue keeps
// the rows' order, stops the old queue when a new one comes or the work must stop (a job,
// a rescan, closing), keeps each card file's picture for the run so that none is made twice,
// and gives each picture its time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window.h"

namespace camdrop {

// Past this, a picture that is not made yet gives way to the row's icon.
inline constexpr std::chrono::seconds kRowPictureTimeLimit{2};

// A picture in the front end's own terms (a toolkit's image, a bitmap). The queue keeps it
// and hands it on; it never looks inside.
class RowImage {
 public:
  RowImage() = default;
  virtual ~RowImage() = default;
  RowImage(const RowImage&) = delete;
  RowImage& operator=(const RowImage&) = delete;
};
using RowImagePtr = std::shared_ptr<const RowImage>;

// Makes the picture of `row`'s card file on the picture thread; null when it can't (a
// damaged file, one of no known kind). `cancel` turns non-zero when the picture is no longer
// wanted; `deadline` is when its time is up. A maker should look at both between its reads
// and stop at either; what it gives after them is not shown.
using RowPictureMaker =
    std::function<RowImagePtr(const RowPicture& row, const std::atomic<int>* cancel,
                              std::chrono::steady_clock::time_point deadline)>;

struct RowPictureWork {
  // Called on the picture thread when it starts; the maker it gives makes every picture
  // there and is destroyed there when the thread ends, so that it can hold what belongs to
  // one thread (a COM apartment).
  std::function<RowPictureMaker()> maker;
  // On the user-interface thread: puts `picture` in `row` (null: the row's icon).
  std::function<void(const RowPicture& row, const RowImagePtr& picture)> show;
  // Runs a call on the user-interface thread later and never waits for it (Window::Post).
  std::function<void(std::function<void()>)> post;
  std::chrono::steady_clock::duration limit = kRowPictureTimeLimit;
  // The clock the limit is measured by.
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
};

class RowPictureQueue final {
 public:
  // Starts no thread yet: the first Show does.
  explicit RowPictureQueue(RowPictureWork work);
  // Stops the work and ends the thread, once the picture being made notices the stop.
  ~RowPictureQueue();
  RowPictureQueue(const RowPictureQueue&) = delete;
  RowPictureQueue& operator=(const RowPictureQueue&) = delete;

  // On the user-interface thread. Show stops what was queued before and queues `rows`, in
  // their order; it returns at once. Stop drops what is queued and tells the picture being
  // made to stop; it never waits for it. A picture of a stopped queue is never shown.
  void Show(const std::vector<RowPicture>& rows);
  void Stop();

 private:
  struct Task {
    RowPicture row;
    std::uint64_t batch = 0;
    std::shared_ptr<std::atomic<int>> cancel;
  };
  // A card file as it is now, and how its picture is asked for.
  struct FileKey {
    std::string path;
    std::uint64_t length = 0;
    std::uint64_t written = 0;
    bool isImage = false;
    bool asWidescreen = false;
    auto operator<=>(const FileKey&) const = default;
  };

  void Work();
  void Make(const Task& task, const RowPictureMaker& maker);
  void Deliver(const Task& task, RowImagePtr picture);

  RowPictureWork work_;

  // User-interface thread: the batch whose pictures may still be shown.
  std::uint64_t batch_ = 0;
  std::shared_ptr<std::atomic<int>> cancel_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool quit_ = false;

  // The picture thread's own: what each card file gave.
  std::map<FileKey, RowImagePtr> made_;

  std::thread thread_;
};

}  // namespace camdrop
