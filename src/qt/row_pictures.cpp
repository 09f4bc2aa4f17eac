#include "qt/row_pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include "picture/video_picture.h"
#include "platform/thread_priority.h"
#include "qt/still_picture.h"
#include "qt/thumbnail_cache.h"

namespace camdrop::qt {
namespace {

// The card file a row's picture belongs to, kept in the row so that a late picture never
// lands in a row that shows another file.
constexpr int kPicturePathRole = Qt::UserRole + 1;
constexpr int kHasPictureRole = Qt::UserRole + 2;

QSize DevicePixels(QSize logical, qreal ratio) {
  return {qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

// `picture` fitted into the box and centred on a clear background, so that every row's
// text starts at the same place. A widescreen video is shown at 16:9 whatever the picture's
// own shape: a picture of a clip labelled 4:3 from another program's cache is stretched as
// the repair will stretch the clip.
QImage InBox(const QImage& picture, QSize box, qreal ratio, bool widescreen) {
  QImage canvas(box, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QSize size = widescreen ? QSize(16, 9).scaled(box, Qt::KeepAspectRatio)
                          : picture.size().scaled(box, Qt::KeepAspectRatio);
  size = size.expandedTo(QSize(1, 1));
  const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  painter.drawImage((box.width() - size.width()) / 2, (box.height() - size.height()) / 2, scaled);
  painter.end();
  canvas.setDevicePixelRatio(ratio);
  return canvas;
}

QImage ClearPicture(const QWidget& list) {
  const qreal ratio = list.devicePixelRatioF();
  QImage canvas(DevicePixels(PictureBox(list), ratio), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  canvas.setDevicePixelRatio(ratio);
  return canvas;
}

}  // namespace

std::optional<QImage> DecodeRowPicture(const RowPicture& row, const std::atomic<int>* cancel,
                                       std::chrono::steady_clock::time_point deadline) {
  if (row.isImage) {
    return StillPicture(QString::fromStdString(row.sourcePath), kNormalThumbnailSize, cancel,
                        deadline);
  }
  auto picture = VideoPicture(row.sourcePath, row.asWidescreen, kNormalThumbnailSize,
                              kNormalThumbnailSize, cancel, deadline);
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->rgb.size() != static_cast<std::size_t>(picture->width) * picture->height * 3) {
    return std::nullopt;
  }
  return QImage(picture->rgb.data(), picture->width, picture->height, picture->width * 3,
                QImage::Format_RGB888)
      .copy();
}

QSize PictureBox(const QWidget& list) {
  return {qRound(96.0 * list.logicalDpiX() / 96.0), qRound(54.0 * list.logicalDpiY() / 96.0)};
}

QImage FallbackPicture(const QWidget& list, bool isImage) {
  QStyle* style = list.style() != nullptr ? list.style() : QApplication::style();
  const QIcon icon = isImage ? QIcon::fromTheme(QStringLiteral("image-x-generic"),
                                                style->standardIcon(QStyle::SP_FileIcon))
                             : QIcon::fromTheme(QStringLiteral("video-x-generic"),
                                                style->standardIcon(QStyle::SP_MediaPlay));
  QImage canvas = ClearPicture(list);
  const QSize box = PictureBox(list);
  const int side = std::min(box.width(), box.height()) * 2 / 3;
  QPainter painter(&canvas);
  icon.paint(&painter, QRect((box.width() - side) / 2, (box.height() - side) / 2, side, side));
  painter.end();
  return canvas;
}

RowPictures::RowPictures(QTreeWidget& list) : list_(list), decoder_(DecodeRowPicture) {}

RowPictures::~RowPictures() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowPictures::Show(const std::vector<RowPicture>& rows) {
  Stop();
  cancel_ = std::make_shared<std::atomic<int>>(0);
  // The rows grow to the picture's height now, before any is made, so that they do not
  // jump as the pictures come in.
  list_.setIconSize(PictureBox(list_));
  // Taller rows need the vertical scroll bar on all but the smallest cards: the file names
  // give it their room, so that the status column stays whole beside it.
  if (!narrowed_ && list_.columnCount() > 0) {
    const int bar = list_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list_);
    list_.setColumnWidth(0, std::max(0, list_.columnWidth(0) - bar));
    narrowed_ = true;
  }
  const QImage clear = ClearPicture(list_);
  const QIcon place(QPixmap::fromImage(clear));
  const qreal ratio = list_.devicePixelRatioF();
  std::vector<Task> tasks;
  for (const RowPicture& row : rows) {
    QTreeWidgetItem* item = list_.topLevelItem(row.row);
    if (item == nullptr || item->data(0, kHasPictureRole).toBool()) continue;
    item->setData(0, kPicturePathRole, QString::fromStdString(row.sourcePath));
    item->setIcon(0, place);
    tasks.push_back({row, batch_, cancel_, DevicePixels(PictureBox(list_), ratio), ratio});
  }
  if (tasks.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.assign(tasks.begin(), tasks.end());
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  wake_.notify_all();
}

void RowPictures::Stop() {
  ++batch_;
  if (cancel_) cancel_->store(1);
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void RowPictures::Work() {
  platform::LowerCurrentThreadPriority();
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
    const std::optional<Made> made = Make(task);
    // Stopped while it was made: nothing to show, and nothing learnt about the file.
    if (!made || task.cancel->load() != 0) continue;
    const QImage picture = made->picture.value_or(QImage());
    QMetaObject::invokeMethod(
        this,
        [this, batch = task.batch, row = task.row.row,
         path = QString::fromStdString(task.row.sourcePath), picture,
         isImage = task.row.isImage] { Present(batch, row, path, picture, isImage); },
        Qt::QueuedConnection);
  }
}

std::optional<RowPictures::Made> RowPictures::Make(const Task& task) {
  const QString path = QString::fromStdString(task.row.sourcePath);
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return Made{};
  const bool widescreen = task.row.asWidescreen && !task.row.isImage;
  const QString key = path + QStringLiteral("\n%1\n%2\n%3x%4\n%5")
                                 .arg(stamp->size)
                                 .arg(stamp->mtime)
                                 .arg(task.box.width())
                                 .arg(task.box.height())
                                 .arg(widescreen ? 1 : 0);
  if (const auto known = made_.find(key); known != made_.end()) return known->second;

  std::optional<QImage> picture = ReadCachedThumbnail(path, *stamp);
  if (!picture) {
    const auto deadline = std::chrono::steady_clock::now() + kPictureTimeLimit;
    picture = decoder_(task.row, task.cancel.get(), deadline);
    if (task.cancel->load() != 0) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) picture.reset();
    // The desktop's cache is a convenience: the list shows the picture whether or not it
    // could be stored.
    if (picture && !picture->isNull()) WriteCachedThumbnail(path, *stamp, *picture);
  }
  Made made;
  if (picture && !picture->isNull()) {
    made.picture = InBox(*picture, task.box, task.pixelRatio, widescreen);
  }
  made_[key] = made;
  return made;
}

void RowPictures::Present(std::uint64_t batch, int row, const QString& path, const QImage& picture,
                          bool isImage) {
  if (batch != batch_) return;
  QTreeWidgetItem* item = list_.topLevelItem(row);
  if (item == nullptr || item->data(0, kPicturePathRole).toString() != path) return;
  const QImage shown = picture.isNull() ? FallbackPicture(list_, isImage) : picture;
  item->setIcon(0, QIcon(QPixmap::fromImage(shown)));
  item->setData(0, kHasPictureRole, true);
}

}  // namespace camdrop::qt
