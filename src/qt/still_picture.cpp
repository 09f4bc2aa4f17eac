#include "qt/still_picture.h"

#include <libexif/exif-data.h>

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>
#include <memory>

namespace camdrop::qt {
namespace {

// The EXIF block lies in the JPEG's APP1 segment near its start, at most 64 KiB long.
constexpr qint64 kExifReadLimit = 128 * 1024;
// A still larger than this is not a camcorder's: not decoded.
constexpr qint64 kStillReadLimit = 64 * 1024 * 1024;

// The file as the image reader sees it, which stops giving bytes once the picture has been
// cancelled, its time is up or too much has been read: the decoder then fails at once.
class BoundedFile final : public QIODevice {
 public:
  BoundedFile(const QString& path, const std::atomic<int>* cancel,
              std::chrono::steady_clock::time_point deadline)
      : file_(path), cancel_(cancel), deadline_(deadline) {}

  bool open(OpenMode mode) override {
    return file_.open(QIODevice::ReadOnly) && QIODevice::open(mode);
  }
  void close() override {
    file_.close();
    QIODevice::close();
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_.size(); }
  bool seek(qint64 position) override { return QIODevice::seek(position) && file_.seek(position); }

 protected:
  qint64 readData(char* data, qint64 length) override {
    if (Stopped() || read_ >= kStillReadLimit) return -1;
    const qint64 n = file_.read(data, std::min(length, kStillReadLimit - read_));
    if (n > 0) read_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  bool Stopped() const {
    return (cancel_ != nullptr && cancel_->load() != 0) ||
           std::chrono::steady_clock::now() > deadline_;
  }

  QFile file_;
  const std::atomic<int>* cancel_;
  std::chrono::steady_clock::time_point deadline_;
  qint64 read_ = 0;
};

struct ExifFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// EXIF orientation 1 to 8 as the transformations Qt's own reader applies for it.
QImageIOHandler::Transformations FromOrientation(int orientation) {
  switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
  }
}

QImage Transformed(const QImage& image, QImageIOHandler::Transformations how) {
  if (how == QImageIOHandler::TransformationNone) return image;
  if (how == QImageIOHandler::TransformationRotate270) {
    return image.transformed(QTransform().rotate(270));
  }
  QImage turned = image.mirrored(how.testFlag(QImageIOHandler::TransformationMirror),
                                 how.testFlag(QImageIOHandler::TransformationFlip));
  if (how.testFlag(QImageIOHandler::TransformationRotate90)) {
    turned = turned.transformed(QTransform().rotate(90));
  }
  return turned;
}

QImage FitWithin(const QImage& image, int longerSide) {
  if (image.width() <= longerSide && image.height() <= longerSide) return image;
  return image.scaled(longerSide, longerSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The embedded thumbnail, turned by the photo's orientation, which is the thumbnail's too.
std::optional<QImage> EmbeddedThumbnail(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = file.read(kExifReadLimit);
  if (head.isEmpty()) return std::nullopt;
  std::unique_ptr<ExifData, ExifFree> exif(
      exif_data_new_from_data(reinterpret_cast<const unsigned char*>(head.constData()),
                              static_cast<unsigned>(head.size())));
  if (!exif || exif->data == nullptr || exif->size == 0) return std::nullopt;
  QImage thumbnail;
  if (!thumbnail.loadFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(exif->data),
                                                      static_cast<qsizetype>(exif->size)))) {
    return std::nullopt;
  }
  int orientation = 1;
  if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
      entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components == 1) {
    orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  }
  return Transformed(thumbnail, FromOrientation(orientation));
}

}  // namespace

std::optional<QImage> StillPicture(const QString& path, int longerSide,
                                   const std::atomic<int>* cancel,
                                   std::chrono::steady_clock::time_point deadline) {
  if (longerSide <= 0) return std::nullopt;
  if (auto embedded = EmbeddedThumbnail(path)) return FitWithin(*embedded, longerSide);
  if (cancel != nullptr && cancel->load() != 0) return std::nullopt;

  BoundedFile file(path, cancel, deadline);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&file);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  // The JPEG decoder scales by a power of two as it decodes: far less work than the
  // whole photo. The size is the stored one, before the turn; the turn keeps the longer side.
  if (size.width() > longerSide || size.height() > longerSide) {
    reader.setScaledSize(size.scaled(longerSide, longerSide, Qt::KeepAspectRatio));
  }
  QImage picture = reader.read();
  if (picture.isNull()) return std::nullopt;
  return FitWithin(picture, longerSide);
}

}  // namespace camdrop::qt
