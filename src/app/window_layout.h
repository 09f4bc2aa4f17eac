// How the main window's controls follow a resize, read from the template's geometry alone,
// so a control added to the template takes its place without code of its own: the list
// grows with the window; what lies below it keeps to the bottom edge; the buttons down the
// right-hand side keep to the right edge; the rows as wide as half the window (the
// destination, the note, the progress bar) grow with it.
#pragma once

namespace camdrop {

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A control's place when its window's client area is `size` instead of the template's
// `templateSize`. `list` is the template's place of the control that grows (the file list);
// `control` is the control's template place. Sizes smaller than the template's count as
// the template's.
LayoutRect PlaceControl(const LayoutRect& control, const LayoutRect& list,
                        const LayoutRect& templateSize, const LayoutRect& size);

}  // namespace camdrop
