// The program's module instance; the main window and the scan window are made from its
// dialog templates. Set by WinMain before anything else.
#pragma once

#include <windows.h>

namespace camdrop {

extern HINSTANCE appInstance;

}  // namespace camdrop
