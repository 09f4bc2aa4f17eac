// The pictures of the main window's file list: made one row at a time on one background
// thread of low priority, each shown in its row as soon as it is made, while the rows'
// texts are there at once and the window stays usable. A card file is decoded at most once
// while the program runs (its picture is kept by path, size and modification time), and
// the desktop's thumbnail cache spares the decoding across runs and programs.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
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
#include <thread>
#include <vector>

#include "app/window.h"

class QTreeWidget;
class QWidget;

namespace camdrop::qt {

// Past this, a picture that is not made yet gives way to the row's icon.
inline constexpr std::chrono::seconds kPictureTimeLimit{2};

// Makes the picture of one card file, at most the thumbnail cache's normal size (128 pixels
// on the longer side), at the aspect the copy will show; nothing when it can't (damaged,
// cancelled through `cancel`, past `deadline`).
using PictureDecoder =
    std::function<std::optional<QImage>(const RowPicture& row, const std::atomic<int>* cancel,
                                        std::chrono::steady_clock::time_point deadline)>;

// Stills through StillPicture, videos through the video decoder.
std::optional<QImage> DecodeRowPicture(const RowPicture& row, const std::atomic<int>* cancel,
                                       std::chrono::steady_clock::time_point deadline);

// A row's picture in the list, in the list's own (logical) pixels: 96 x 54 at 96 DPI.
QSize PictureBox(const QWidget& list);

// What a row shows where its picture could not be made: the style's video or image icon,
// centred in the picture's place, in device pixels.
QImage FallbackPicture(const QWidget& list, bool isImage);

class RowPictures final : public QObject {
  Q_OBJECT

 public:
  // Shows the pictures in `list`'s first column; call on the user-interface thread.
  explicit RowPictures(QTreeWidget& list);
  // Stops the work and ends the thread (after the picture being made notices the stop).
  ~RowPictures() override;
  RowPictures(const RowPictures&) = delete;
  RowPictures& operator=(const RowPictures&) = delete;

  // Gives the rows their place for a picture at once and queues those without a picture
  // (replacing what was queued before). Returns at once.
  void Show(const std::vector<RowPicture>& rows);
  // Drops what is queued and tells the picture being made to stop; never waits for it.
  void Stop();

  // The maker of pictures (the tests count and hold it). Call before the first Show.
  void SetDecoder(PictureDecoder decoder) { decoder_ = std::move(decoder); }

 private:
  struct Task {
    RowPicture row;
    std::uint64_t batch = 0;
    std::shared_ptr<std::atomic<int>> cancel;
    QSize box;  // device pixels
    qreal pixelRatio = 1;
  };
  struct Made {
    std::optional<QImage> picture;  // in the list's box; nothing: the icon
  };

  void Work();
  std::optional<Made> Make(const Task& task);
  void Present(std::uint64_t batch, int row, const QString& path, const QImage& picture,
               bool isImage);

  QTreeWidget& list_;
  PictureDecoder decoder_;
  bool narrowed_ = false;    // the first column has made room for the scroll bar
  std::uint64_t batch_ = 0;  // user-interface thread: the pictures that may still be shown
  std::shared_ptr<std::atomic<int>> cancel_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool quit_ = false;
  std::thread thread_;

  // The worker's own: what each card file gave, by path, size, time and place.
  std::map<QString, Made> made_;
};

}  // namespace camdrop::qt
