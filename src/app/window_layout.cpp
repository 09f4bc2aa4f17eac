#include "app/window_layout.h"

#include <algorithm>

namespace camdrop {

LayoutRect PlaceControl(const LayoutRect& control, const LayoutRect& list,
                        const LayoutRect& templateSize, const LayoutRect& size) {
  const int grownWidth = std::max(0, size.width - templateSize.width);
  const int grownHeight = std::max(0, size.height - templateSize.height);
  const bool isList = control.x == list.x && control.y == list.y && control.width == list.width &&
                      control.height == list.height;
  LayoutRect placed = control;
  if (isList) {
    placed.width += grownWidth;
    placed.height += grownHeight;
    return placed;
  }
  // Below the list: kept at its distance from the bottom edge.
  if (control.y >= list.y + list.height) placed.y += grownHeight;
  // Starting in the right-hand sixth: the column of buttons.
  if (control.x * 6 >= templateSize.width * 5) {
    placed.x += grownWidth;
  } else if (control.width * 2 >= templateSize.width) {
    placed.width += grownWidth;
  }
  return placed;
}

}  // namespace camdrop
