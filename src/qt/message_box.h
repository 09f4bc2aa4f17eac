// The main window's message boxes (Window::ShowMessage). The box at the end of a job that
// copied every file also offers "Open Folder" beside OK, which opens the copies' folder in the
// desktop's file manager; the Windows program keeps its box as it was.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "app/window.h"

class QWidget;

namespace camdrop::qt {

inline constexpr const char* kOpenFolderText = "Open &Folder";

// Shows a modal box over `owner` with OK, and for a JobDone box "Open Folder" too, which
// opens `folder`. OK stays the default and Escape's button.
void ShowMessageBox(QWidget& owner, MessageKind kind, const QString& caption, const QString& text,
                    const QString& folder);

// Asks over `owner` with one button per text of `buttons` (UTF-8, '&' before an access key),
// in order; the first is the default, `escapeButton` Escape's. Returns the index of the
// button clicked, `escapeButton` when the box was closed otherwise.
int AskWithButtons(QWidget& owner, const QString& caption, const QString& text,
                   const std::vector<std::string>& buttons, int escapeButton);

}  // namespace camdrop::qt
