#include "qt/folder_picker.h"

#include <QDir>

namespace camdrop::qt {

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* owner, const std::string& initialFolder) {
  const QString start =
      initialFolder.empty() ? QDir::homePath() : QString::fromStdString(initialFolder);
  auto dialog = std::make_unique<QFileDialog>(owner, QString(), start);
  dialog->setFileMode(QFileDialog::Directory);
  // The desktop's own folder dialog where it has one (through the portal where one runs);
  // Qt's dialog, with the same folders-only and must-exist rules, elsewhere.
  dialog->setOptions(QFileDialog::ShowDirsOnly);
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
