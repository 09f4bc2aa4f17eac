// The folder picker behind Browse: the shell's folder browser, file-system folders only.
#pragma once

#include <windows.h>

namespace camdrop {

// Shows the browser modal to `owner`, opened at `initialFolder` (null or empty: at the
// top, the desktop, selected). Returns 1 with the chosen folder's path in `output`
// (zero-filled, cut to outputLength - 1 characters), 0 otherwise: cancelled (output
// becomes the empty text), no file-system path (output untouched), or an output
// missing or shorter than 260 bytes (nothing shown). `output` may hold `initialFolder`.
int BrowseForFolder(HWND owner, const char* initialFolder, char* output, int outputLength);

// The browser's event function: removes the help button, puts the initial selection in
// place, and disables OK for selections that aren't existing folders or are shortcuts.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM parameter, LPARAM data);

// The browser's tree view, wherever it lies among its descendants; null without one.
HWND FindTreeView(HWND browser);

}  // namespace camdrop
