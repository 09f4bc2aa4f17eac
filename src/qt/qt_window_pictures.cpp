// The Window port's pictures of the file list and the opening of a row's card file.
#include <QDesktopServices>
#include <QUrl>

#include "qt/qt_window.h"

namespace camdrop::qt {

void QtWindow::ShowRowPictures(const std::vector<RowPicture>& rows) {
  if (picturesOff_) return;
  OnUiThread([&] { pictures_->Show(rows); });
}

void QtWindow::StopRowPictures() {
  OnUiThread([&] { pictures_->Stop(); });
}

void QtWindow::OpenFile(const std::string& path) {
  OnUiThread([&, path] {
    // The desktop's opener for the file's type; the card file itself is only read by it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  });
}

}  // namespace camdrop::qt
