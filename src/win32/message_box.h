// The main window's message boxes (Window::ShowMessage). The box at the end of a job that
// copied every file also offers "Open Folder" beside OK, which opens the copies' folder in
// Explorer, as the Linux program's does.
#pragma once

#include <windows.h>

#include <string>

#include "app/window.h"

namespace camdrop {

// The "Open Folder" button's id in the box.
inline constexpr int kOpenFolderButton = 100;
inline constexpr const wchar_t* kOpenFolderText = L"Open &Folder";

// Shows a modal box owned by `owner` with OK, and for a JobDone box "Open Folder" too,
// which opens `folder`. OK stays the default and Escape's button.
void ShowMessageBox(HWND owner, MessageKind kind, const std::string& caption,
                    const std::string& text, const std::string& folder);

}  // namespace camdrop
