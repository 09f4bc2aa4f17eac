// The check boxes of the main window's file list: the list view's own (LVS_EX_CHECKBOXES),
// with Space toggling every selected row rather than the focused one alone, and Ctrl+A
// selecting every row.
#pragma once

#include <windows.h>

namespace camdrop {

// Gives `list` its check boxes and keys; once, when the dialog is made.
void AddRowCheckBoxes(HWND list);

void SetRowCheck(HWND list, int row, bool checked);
bool RowCheck(HWND list, int row);

}  // namespace camdrop
