// The scan window: a small undecorated window with the camcorder picture and a bar that
// sweeps while the scan runs on a thread of its own.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

namespace camdrop {

// Shows the scan window (template 103), runs `scan` on a new thread, and runs this
// thread's message loop until `scanDone` is non-zero; then closes the window. A quit
// request met meanwhile is posted again once the scan has finished. When no thread can
// be started, the scan runs here, before the loop.
void RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone);

// The scan window's dialog procedure: starts the scan thread on WM_INITDIALOG and moves
// the bar on every timer tick.
INT_PTR CALLBACK ScanWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace camdrop
