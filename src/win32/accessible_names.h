// Names a screen reader reads for the main window's controls that the template gives no
// label of their own (the list, the progress bar) and the destination field, set as their
// accessible-name property so that the template keeps its look.
#pragma once

#include <windows.h>

namespace camdrop {

// Gives the controls of `dialog` their names; false when the system's accessibility does
// not take names this way.
bool NameControlsForAccessibility(HWND dialog);

// Takes the names away again, for the window being destroyed.
void ClearAccessibleNames(HWND dialog);

}  // namespace camdrop
