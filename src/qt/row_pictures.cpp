#include "qt/row_pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include "picture/video_picture.h"
#include "qt/still_picture.h"
#include "qt/thumbnail_cache.h"

namespace camdrop::qt {
namespace {

// The card file a row's picture belongs to, kept in the row so that a late picture never
// lands in a row that shows another file.
constexpr int kPicturePathRole = Qt::UserRole + 1;
constexpr int kHasPictureRole = Qt::UserRole + 2;

// A card file's picture as it was read or decoded, at most 128 pixels on the longer side;
// each row fits it into its box when it shows it.
struct QtRowImage final : RowImage {
  explicit QtRowImage(QImage made) : image(std::move(made)) {}
  const QImage image;
};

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

RowPictures::RowPictures(QTreeWidget& list)
    : list_(list), decoder_(DecodeRowPicture), queue_(Work()) {}

RowPictureWork RowPictures::Work() {
  RowPictureWork work;
  work.maker = [this] {
    return [this](const RowPicture& row, const std::atomic<int>* cancel,
                  std::chrono::steady_clock::time_point deadline) {
      return Make(row, cancel, deadline);
    };
  };
  work.show = [this](const RowPicture& row, const RowImagePtr& picture) { Present(row, picture); };
  work.post = [this](std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  };
  return work;
}

RowPictures::~RowPictures() = default;

void RowPictures::Show(const std::vector<RowPicture>& rows) {
  queue_.Stop();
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
  const QIcon place(QPixmap::fromImage(ClearPicture(list_)));
  std::vector<RowPicture> wanted;
  for (const RowPicture& row : rows) {
    QTreeWidgetItem* item = list_.topLevelItem(row.row);
    if (item == nullptr || item->data(0, kHasPictureRole).toBool()) continue;
    item->setData(0, kPicturePathRole, QString::fromStdString(row.sourcePath));
    item->setIcon(0, place);
    wanted.push_back(row);
  }
  queue_.Show(wanted);
}

void RowPictures::Stop() { queue_.Stop(); }

RowImagePtr RowPictures::Make(const RowPicture& row, const std::atomic<int>* cancel,
                              std::chrono::steady_clock::time_point deadline) const {
  const QString path = QString::fromStdString(row.sourcePath);
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return nullptr;
  std::optional<QImage> picture = ReadCachedThumbnail(path, *stamp);
  if (!picture) {
    picture = decoder_(row, cancel, deadline);
    if (cancel != nullptr && cancel->load() != 0) return nullptr;
    if (std::chrono::steady_clock::now() > deadline) picture.reset();
    // The desktop's cache is a convenience: the list shows the picture whether or not it
    // could be stored.
    if (picture && !picture->isNull()) WriteCachedThumbnail(path, *stamp, *picture);
  }
  if (!picture || picture->isNull()) return nullptr;
  return std::make_shared<QtRowImage>(std::move(*picture));
}

void RowPictures::Present(const RowPicture& row, const RowImagePtr& picture) {
  QTreeWidgetItem* item = list_.topLevelItem(row.row);
  if (item == nullptr ||
      item->data(0, kPicturePathRole).toString() != QString::fromStdString(row.sourcePath)) {
    return;
  }
  const qreal ratio = list_.devicePixelRatioF();
  const auto* made = static_cast<const QtRowImage*>(picture.get());
  const QImage shown = made != nullptr ? InBox(made->image, DevicePixels(PictureBox(list_), ratio),
                                               ratio, row.asWidescreen && !row.isImage)
                                       : FallbackPicture(list_, row.isImage);
  item->setIcon(0, QIcon(QPixmap::fromImage(shown)));
  item->setData(0, kHasPictureRole, true);
}

}  // namespace camdrop::qt
