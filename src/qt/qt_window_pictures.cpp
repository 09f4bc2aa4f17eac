// The Window port's pictures of the file list and the opening of a row's card file.
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "qt/default_app.h"
#include "qt/main_dialog.h"
#include "qt/message_box.h"
#include "qt/qt_window.h"

namespace camdrop::qt {

namespace {

// The type a camcorder's .MOD holds; the desktop's guess from the name is tracker music.
constexpr const char* kVideoType = "video/mpeg";

// What the user is told when a video can't be started; empty when it was.
QString VideoNotOpened(const std::string& path, const AppLaunchResult& launch) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  switch (launch.outcome) {
    case AppLaunch::Started: return {};
    case AppLaunch::NoApplication:
      return QStringLiteral(
                 "No application is set to play MPEG videos (video/mpeg), so %1 can't be "
                 "opened.\n\nChoose one for them in the desktop's default applications.")
          .arg(name);
    case AppLaunch::Failed: break;
  }
  return QStringLiteral("%1 could not be opened in %2.\n\n%3")
      .arg(name, QString::fromStdString(launch.application), QString::fromStdString(launch.reason));
}

}  // namespace

void QtWindow::ShowRowPictures(const std::vector<RowPicture>& rows) {
  if (picturesOff_) return;
  OnUiThread([&] { pictures_->Show(rows); });
}

void QtWindow::StopRowPictures() {
  OnUiThread([&] { pictures_->Stop(); });
}

void QtWindow::OpenFile(const std::string& path, bool isImage) {
  OnUiThread([&, path, isImage] {
    // The desktop's opener for the file's type; the card file itself is only read by it.
    if (isImage) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
      return;
    }
    const QString complaint = VideoNotOpened(path, OpenWithDefaultApp(path, kVideoType));
    if (!complaint.isEmpty()) {
      ShowMessageBox(dialog_, MessageKind::Note, QStringLiteral("Play Video"), complaint, {});
    }
  });
}

}  // namespace camdrop::qt
