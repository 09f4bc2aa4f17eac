// Icon 102 and bitmap 105, built into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace camdrop::qt {

QIcon CamcorderIcon();      // 102: the main window's icon
QPixmap CamcorderBitmap();  // 105: the scan window's picture

}  // namespace camdrop::qt
