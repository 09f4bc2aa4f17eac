// The main window's controls as the template placed them, and their places once the
// window is resized (the rule of app/window_layout.h). The record lives with the dialog,
// from WM_INITDIALOG to WM_DESTROY.
#pragma once

#include <windows.h>

namespace camdrop {

// Notes every child's template place and the template's client size; call from
// WM_INITDIALOG, before any resize.
void RecordDialogLayout(HWND dialog);
// Frees the record (WM_DESTROY).
void ForgetDialogLayout(HWND dialog);

// WM_SIZE: places every child for the client area now, and widens the file list's name
// column by what the list grew.
void LayOutDialog(HWND dialog);
// WM_GETMINMAXINFO: the template's size is the smallest.
void KeepTemplateMinimum(HWND dialog, MINMAXINFO& limits);

// The template's client size in pixels, as the dialog maps it; {0, 0} before the record.
SIZE TemplateClientSize(HWND dialog);

}  // namespace camdrop
