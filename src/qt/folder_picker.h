// The destination folder picker: the desktop's folder dialog, or Qt's where the desktop has
// none; it lists folders only and accepts only a folder that exists. A symbolic link to a
// folder is a folder on Linux.
#pragma once

#include <QFileDialog>
#include <memory>
#include <optional>
#include <string>

namespace camdrop::qt {

// The dialog, opened at `initialFolder`, or at the home folder when it is empty (the
// default destination: the desktop folder is one click from home in every picker).
std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* owner, const std::string& initialFolder);

// Runs the dialog modal to `owner`; the chosen folder, or nothing when cancelled.
std::optional<std::string> BrowseForFolder(QWidget* owner, const std::string& initialFolder);

}  // namespace camdrop::qt
