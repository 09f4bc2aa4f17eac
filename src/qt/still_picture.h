// The picture of a still: its embedded EXIF thumbnail when it has one that can be read,
// else the photo itself, decoded at a reduced scale; either turned as its orientation tag
// says.
#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace camdrop::qt {

// At most `longerSide` pixels on the longer side. Nothing for a file that is not a picture,
// is damaged, or when `cancel` (may be null) becomes non-zero or `deadline` passes while it
// is read: the reading stops then.
std::optional<QImage> StillPicture(const QString& path, int longerSide,
                                   const std::atomic<int>* cancel,
                                   std::chrono::steady_clock::time_point deadline);

}  // namespace camdrop::qt
