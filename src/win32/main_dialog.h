// The main window on dialog template 101: its dialog procedure, which forwards to the
// shared main-window logic, and the thread's message loop.
#pragma once

#include <windows.h>

#include "app/main_window.h"
#include "win32/win32_window.h"

namespace camdrop {

struct MainDialogContext {
  Win32Window& window;
  MainWindow& logic;
};

// Creates the main window (hidden, modeless, no owner) with `context` as its creation
// data; nullptr when it cannot be created.
HWND CreateMainDialog(MainDialogContext& context);

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the thread's message loop with the dialog keyboard handling of `dialog` until the
// quit message arrives; returns its exit code.
int RunMessageLoop(HWND dialog);

}  // namespace camdrop
