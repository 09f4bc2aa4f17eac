#include "qt/images.h"

namespace camdrop::qt {

QIcon CamcorderIcon() { return QIcon(QStringLiteral(":/images/icon")); }

QPixmap CamcorderBitmap() { return QPixmap(QStringLiteral(":/images/bitmap")); }

}  // namespace camdrop::qt
