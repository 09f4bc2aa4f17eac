// A one-line label made as wide as its text in the dialog's font, so that it neither wraps
// nor is cut where the font is wider than the template's (another DPI, a stand-in font).
#pragma once

#include <windows.h>

namespace camdrop {

// The width `label`'s text takes in its own font, in pixels.
int LabelTextWidth(HWND label);

// Widens `label` to its text where it is narrower; the control `beside` it on the right
// keeps its right edge and gives up as much of its left as needed to keep the gap between
// them (never less than a quarter of its width stays).
void FitLabelToText(HWND label, HWND beside);

}  // namespace camdrop
