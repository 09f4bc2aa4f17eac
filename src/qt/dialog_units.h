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

// The average character width of the template font ("MS Sans Serif", 8 points) at 96 DPI,
// the size that list column widths in pixels are given for.
inline constexpr int kTemplateBaseWidth = 6;

// A column width given in pixels of the template font, for a dialog whose font has the
// base units `base`: scaled as the dialog itself is, so the columns keep their share of
// the list and fit their texts.
int ScaledColumnWidth(const DialogBaseUnits& base, int widthPixels);

// The font a template names; where the family is missing, the system's sans serif stands in.
QFont DialogFont(const char* family, int pointSize);

}  // namespace camdrop::qt
