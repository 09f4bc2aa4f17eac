/*
 * Loads the icon and the bitmap from the program's Qt resources.
 */
#include "qt/images.h"

namespace camdrop::qt {

QIcon CamcorderIcon() { return QIcon(QStringLiteral(":/images/icon.ico")); }

QPixmap CamcorderBitmap() { return QPixmap(QStringLiteral(":/images/bitmap.bmp")); }

}  // namespace camdrop::qt
