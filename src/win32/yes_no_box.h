// A Yes/No message box that Escape answers No: a system box without a Cancel button
// ignores Escape, and every other box of the program closes with it.
#pragma once

#include <windows.h>

namespace camdrop {

// True for Yes.
bool AskYesNoBox(HWND owner, const char* text, const char* caption);

}  // namespace camdrop
