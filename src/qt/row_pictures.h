// The pictures of the main window's file list on Qt: each row's card file decoded into a
// QImage on the picture thread (app/row_picture_queue.h keeps the order, the stop, the
// memory of what each file gave and the time limit) and shown in its row, while the rows'
// texts are there at once and the window stays usable. The desktop's thumbnail cache spares
// the decoding across runs and programs.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "app/row_picture_queue.h"
#include "app/window.h"

class QTreeWidget;
class QWidget;

namespace camdrop::qt {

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
  // What the queue is given: this front end's maker, its showing and its event loop.
  RowPictureWork Work();
  // On the picture thread: the cached or decoded picture of `row`'s file.
  RowImagePtr Make(const RowPicture& row, const std::atomic<int>* cancel,
                   std::chrono::steady_clock::time_point deadline) const;
  // On the user-interface thread.
  void Present(const RowPicture& row, const RowImagePtr& picture);

  QTreeWidget& list_;
  PictureDecoder decoder_;
  bool narrowed_ = false;  // the first column has made room for the scroll bar
  RowPictureQueue queue_;  // last: its thread ends before the rest goes
};

}  // namespace camdrop::qt
