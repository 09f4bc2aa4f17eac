#include "qt/folder_picker.h"

#include <QDir>

namespace camdrop::qt {

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* owner, const std::string& initialFolder) {
  const QString start = initialFolder.empty() ? QDir::rootPath() : QString::fromStdString(initialFolder);
  auto dialog = std::make_unique<QFileDialog>(owner, QString(), start);
  dialog->setFileMode(QFileDialog::Directory);
  // Qt's own dialog, so that the folders-only and must-exist rules hold on every desktop.
  dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowModality(Qt::WindowModal);
  return dialog;
}

std::optional<std::string> BrowseForFolder(QWidget* owner, const std::string& initialFolder) {
  const auto dialog = MakeFolderDialog(owner, initialFolder);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen.first()).toStdString();
}

}  // namespace camdrop::qt
