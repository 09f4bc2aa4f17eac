// A tooltip on one control that shows at once and stays 20 seconds.
#pragma once

#include <windows.h>

namespace camdrop {

// Gives `control` a tooltip with `text` (CR LF pairs break lines); with no text the tool is
// registered without one and nothing ever shows. The tooltip window belongs to the
// control and goes with it. When it cannot be created, the control has no tooltip.
void AddTooltip(HWND control, const char* text);

}  // namespace camdrop
