/*
 * Builds the scan window from its dialog template and moves its bar by a timer, which needs a
 * running event loop to tick.
 */
#include "qt/scan_window.h"

#include <QLabel>
#include <QProgressBar>

#include "app/control_ids.h"
#include "qt/accessible_names.h"
#include "qt/dialog_builder.h"
#include "qt/images.h"
#include "qt/main_dialog.h"

namespace camdrop::qt {

ScanWindow::ScanWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  const BuiltDialog built = BuildDialog(*this, kScanDialogTemplate);
  setFixedSize(built.size);
  bar_ = qobject_cast<QProgressBar*>(built.byId.at(IDC_SCAN_PROGRESS));
  NameScanBar(*bar_);
  for (QWidget* widget : built.widgets) {
    auto* label = qobject_cast<QLabel*>(widget);
    // The label without text is the picture's place.
    if (label != nullptr && label->text().isEmpty()) label->setPixmap(CamcorderBitmap());
  }
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &ScanWindow::Tick);
}

void ScanWindow::Open() {
  CentreOnScreen(*this);
  timer_.start();
  show();
}

void ScanWindow::Tick() {
  // The bar goes 98, 100, then 2, a sweep of 50 ticks. The test is for exactly 100, so kStep must
  // divide it.
  if (bar_->value() == 100) bar_->setValue(0);
  bar_->setValue(bar_->value() + kStep);
}

}  // namespace camdrop::qt
