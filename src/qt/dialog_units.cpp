/*
 * Converts dialog units to pixels from the metrics of a font. BaseUnitsOf measures the font, and
 * ToPixels and ScaledColumnWidth scale by its result through MulDiv, which does their rounding.
 */
#include "qt/dialog_units.h"

#include <QFontMetrics>

namespace camdrop::qt {
namespace {

// Multiplies in 64 bits so the product can't overflow, and rounds halves away from zero: 7 * 6 / 4
// is 10.5 and gives (42 + 2) / 4 = 11. The denominator must be positive.
int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // As GDI does it: (width / 26 + 1) / 2 is the rounded average over 52 letters.
  return {(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(const DialogBaseUnits& base, int x, int y, int width, int height) {
  return {MulDiv(x, base.width, 4), MulDiv(y, base.height, 8), MulDiv(width, base.width, 4),
          MulDiv(height, base.height, 8)};
}

int ScaledColumnWidth(const DialogBaseUnits& base, int widthPixels) {
  return MulDiv(widthPixels, base.width, kTemplateBaseWidth);
}

QFont DialogFont(const char* family, int pointSize) {
  QFont font(QString::fromLatin1(family), pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace camdrop::qt
