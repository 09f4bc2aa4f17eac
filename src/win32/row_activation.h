// Opening a row's card file from the main window's list: a double-click on the row, or Enter
// while the list has the focus and a row is selected (elsewhere Enter stays the default
// button's), and the shell's open that follows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace camdrop {

// Lets `list` take Enter from the dialog manager while a row is selected; once, when the
// dialog is made.
void LetListTakeEnter(HWND list);

// The row a notification from list 1002 activates (NM_DBLCLK on a row but not on its check
// box, LVN_KEYDOWN of Enter on the selection), or -1.
int ActivatedRow(const NMHDR& notification);

// Opens `path` in the program the system has for it (the shell's "open"); when there is
// none, or it can't be started, a box owned by `owner` says so.
void OpenInDefaultProgram(HWND owner, const std::string& path);

}  // namespace camdrop
