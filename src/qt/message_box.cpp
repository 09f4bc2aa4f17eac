/*
 * Shows modal boxes over an owner window and acts on the button clicked. Both functions compare
 * the clicked button's pointer with those they added, since custom buttons have no standard code
 * to test.
 */
#include "qt/message_box.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QUrl>

#include <cstddef>

namespace camdrop::qt {

void ShowMessageBox(QWidget& owner, MessageKind kind, const QString& caption, const QString& text,
                    const QString& folder) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, &owner);
  QPushButton* openFolder = nullptr;
  // Without a folder there is nothing to open, so the box has OK alone.
  if (kind == MessageKind::JobDone && !folder.isEmpty()) {
    openFolder = box.addButton(QString::fromUtf8(kOpenFolderText), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  box.exec();
  if (openFolder != nullptr && box.clickedButton() == openFolder) {
    // Runs after exec() has returned, so the box is already closed when the file manager is asked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  }
}

int AskWithButtons(QWidget& owner, const QString& caption, const QString& text,
                   const std::vector<std::string>& buttons, int escapeButton) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, &owner);
  std::vector<QAbstractButton*> added;
  for (const std::string& label : buttons) {
    // Yes and No are the standard buttons, as in the window's other questions.
    if (label == "&Yes") {
      added.push_back(box.addButton(QMessageBox::Yes));
    } else if (label == "&No") {
      added.push_back(box.addButton(QMessageBox::No));
    } else {
      added.push_back(box.addButton(QString::fromStdString(label), QMessageBox::AcceptRole));
    }
  }
  // With no buttons, no box is shown.
  if (added.empty()) return escapeButton;
  box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
  // An index outside the list, such as -1, leaves the choice of Escape's button to Qt.
  if (escapeButton >= 0 && escapeButton < static_cast<int>(added.size())) {
    box.setEscapeButton(added[static_cast<std::size_t>(escapeButton)]);
  }
  box.exec();
  // For "&Yes" and "&No", a click on No returns 1.
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (box.clickedButton() == added[i]) return static_cast<int>(i);
  }
  return escapeButton;
}

}  // namespace camdrop::qt
