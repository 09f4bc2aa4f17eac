// The main window's message boxes (Window::ShowMessage). The "Success" box at a job's end
// also offers "Open Folder" beside OK, which opens the copies' folder in the desktop's file
// manager; the Windows program keeps its box as it was.
#pragma once

#include <QString>

class QWidget;

namespace camdrop::qt {

// The caption of the box at the end of a job in which every file was copied.
inline constexpr const char* kSuccessCaption = "Success";

inline constexpr const char* kOpenFolderText = "Open &Folder";

// Shows a modal box over `owner` with OK, and for the "Success" caption "Open Folder" too,
// which opens `folder`. OK stays the default and Escape's button.
void ShowMessageBox(QWidget& owner, const QString& caption, const QString& text,
                    const QString& folder);

}  // namespace camdrop::qt
