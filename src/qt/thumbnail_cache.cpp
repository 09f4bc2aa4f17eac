#include "qt/thumbnail_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>
#include <cstdio>

#include "platform/atomic_write.h"
#include "platform/private_file.h"

namespace camdrop::qt {
namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool WriteAll(std::FILE* file, const QByteArray& bytes) {
  return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
         static_cast<std::size_t>(bytes.size());
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& path) {
  const QFileInfo info(path);
  // A link to a regular file passes too, and the stamp is then that of its target.
  if (!info.isFile()) return std::nullopt;
  return FileStamp{info.size(), info.lastModified().toSecsSinceEpoch()};
}

QString NormalThumbnailFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.cache";
  return base + QStringLiteral("/thumbnails/normal");
}

QByteArray ThumbnailUri(const QString& path) {
  // Links in the path are not resolved, so a file reached by two paths has two entries.
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailPath(const QString& path) {
  const QByteArray md5 = QCryptographicHash::hash(ThumbnailUri(path), QCryptographicHash::Md5);
  return NormalThumbnailFolder() + '/' + QString::fromLatin1(md5.toHex()) + ".png";
}

std::optional<QImage> ReadCachedThumbnail(const QString& path, const FileStamp& stamp) {
  QImageReader reader(ThumbnailPath(path), "png");
  // Larger than a normal thumbnail: not one this cache may hold.
  const QSize size = reader.size();
  // The size is known before decoding, so an oversized picture is refused early: 128 by 96 passes,
  // 129 by 96 doesn't. A missing entry has no valid size and ends here as well.
  if (!size.isValid() || size.width() > kNormalThumbnailSize ||
      size.height() > kNormalThumbnailSize) {
    return std::nullopt;
  }
  // The keys are read with the picture: before it, the reader splits them at their "::".
  QImage picture = reader.read();
  if (picture.isNull()) return std::nullopt;
  if (picture.text(QStringLiteral("Thumb::URI")).toUtf8() != ThumbnailUri(path)) {
    return std::nullopt;
  }
  bool isNumber = false;
  const qint64 mtime = picture.text(QStringLiteral("Thumb::MTime")).toLongLong(&isNumber);
  // A missing key gives an empty text, which is no number; without the isNumber test it would
  // count as 0 and match a file whose mtime is 0.
  if (!isNumber || mtime != stamp.mtime) return std::nullopt;
  return picture;
}

bool WriteCachedThumbnail(const QString& path, const FileStamp& stamp, const QImage& picture) {
  if (picture.isNull() || picture.width() > kNormalThumbnailSize ||
      picture.height() > kNormalThumbnailSize) {
    return false;
  }
  QImage tagged = picture;
  tagged.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(ThumbnailUri(path)));
  tagged.setText(QStringLiteral("Thumb::MTime"), QString::number(stamp.mtime));
  tagged.setText(QStringLiteral("Thumb::Size"), QString::number(stamp.size));
  tagged.setText(QStringLiteral("Software"), QStringLiteral("Camdrop " CAMDROP_VERSION));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(tagged)) return false;

  const QString folder = NormalThumbnailFolder();
  if (!platform::CreatePrivateFolders(Local(folder))) return false;
  // A name of its own in the same folder, so that the rename is one step and two programs
  // writing the same entry never share a temporary. Not QSaveFile: it writes through a link
  // at the final name to the link's target, gives the file the old file's permissions rather
  // than the owner's alone, and lets a failed flush pass.
  const platform::AtomicWrite how{true, true, nullptr};
  return platform::WriteAtomically(Local(ThumbnailPath(path)), how,
                                   [&](std::FILE* file) { return WriteAll(file, png); })
      .IsDone();
}

}  // namespace camdrop::qt
