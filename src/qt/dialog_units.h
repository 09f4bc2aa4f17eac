// Dialog units to pixels, the way Windows maps a dialog template: horizontal units are a
// quarter of the dialog font's average character width, vertical ones an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

namespace camdrop::qt {

struct DialogBaseUnits {
  int width;   // average width of "A".."Z", "a".."z", rounded
  int height;  // the font's height (ascent + descent)
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// MulDiv(x, base.width, 4) and MulDiv(y, base.height, 8), rounded to nearest.
QRect ToPixels(const DialogBaseUnits& base, int x, int y, int width, int height);

// The font a template names; where the family is missing, the system's sans serif stands in.
QFont DialogFont(const char* family, int pointSize);

}  // namespace camdrop::qt
