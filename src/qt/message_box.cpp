#include "qt/message_box.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace camdrop::qt {

void ShowMessageBox(QWidget& owner, MessageKind kind, const QString& caption, const QString& text,
                    const QString& folder) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, &owner);
  QPushButton* openFolder = nullptr;
  if (kind == MessageKind::JobDone && !folder.isEmpty()) {
    openFolder = box.addButton(QString::fromUtf8(kOpenFolderText), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  box.exec();
  if (openFolder != nullptr && box.clickedButton() == openFolder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  }
}

}  // namespace camdrop::qt
