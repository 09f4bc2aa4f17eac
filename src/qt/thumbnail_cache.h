// The desktop's shared thumbnail cache (the freedesktop.org Thumbnail Managing Standard):
// $XDG_CACHE_HOME/thumbnails/normal/<MD5 of the file's URI>.png, at most 128 pixels on the
// longer side, which the file manager reads too. A picture there is taken only when its
// Thumb::URI and Thumb::MTime name the file as it is now; otherwise it is made again.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace camdrop::qt {

// The longer side of a "normal" thumbnail.
inline constexpr int kNormalThumbnailSize = 128;

// What names a card file's state in the cache: its size and its modification time (whole
// seconds since 1970).
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

// The file's stamp; nothing when it is not a regular file that can be looked at.
std::optional<FileStamp> StampOf(const QString& path);

// $XDG_CACHE_HOME/thumbnails/normal (~/.cache when XDG_CACHE_HOME is unset or relative).
QString NormalThumbnailFolder();

// The file's URI as the standard names it (file:///..., percent-encoded).
QByteArray ThumbnailUri(const QString& path);

// The cache file of `path`: <folder>/<lower-case hex MD5 of its URI>.png.
QString ThumbnailPath(const QString& path);

// The cached picture of `path` when its Thumb::URI and Thumb::MTime match; nothing else.
std::optional<QImage> ReadCachedThumbnail(const QString& path, const FileStamp& stamp);

// Stores `picture` (at most 128 pixels on the longer side) for `path` as the standard says: a
// PNG with Thumb::URI, Thumb::MTime, Thumb::Size and Software, written to a new temporary
// file in the cache folder (0600; the folders 0700), flushed, then renamed over the old
// entry. False when any step fails; then no temporary is left and the old entry is untouched.
bool WriteCachedThumbnail(const QString& path, const FileStamp& stamp, const QImage& picture);

}  // namespace camdrop::qt
