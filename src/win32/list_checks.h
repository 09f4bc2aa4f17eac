// The check boxes of the main window's file list: the list view's own (LVS_EX_CHECKBOXES),
// with Space toggling every selected row rather than the focused one alone, and Ctrl+A
// selecting every row.
#pragma once

#include <windows.h>

namespace camdrop {

// Gives `list` its check boxes and keys; once, when the dialog is made.
void AddRowCheckBoxes(HWND list);

// Rows as tall as `rowHeight` (rows with pictures) get their check boxes in the middle of the
// row's height rather than at its top: the list's check box images are put, centred, into
// images of that height. Nothing for rows no taller than the boxes.
void CentreRowCheckBoxes(HWND list, int rowHeight);

void SetRowCheck(HWND list, int row, bool checked);
bool RowCheck(HWND list, int row);

}  // namespace camdrop
