/*
 * Widens a label that is too narrow for its text and takes the room from the control on its right.
 * FitLabelToText measures through LabelTextWidth and works in the parent's client coordinates, so
 * call it once the text and font are set.
 */
#include "win32/label_fit.h"

#include <algorithm>
#include <string>

namespace camdrop {

namespace {

RECT RectInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveTo(HWND control, const RECT& rect) {
  SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int LabelTextWidth(HWND label) {
  const int length = GetWindowTextLengthW(label);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  // The label draws "&" as the mnemonic's underline, not as a character.
  std::wstring shown;
  // A "&" is dropped and the character after it kept as it is: "&Copy" measures as "Copy", "A &&
  // B" as "A & B". A lone "&" at the end stays.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(label);
  if (dc == nullptr) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  // The label's font must be out of the device context before that is released.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(label, dc);
  return size.cx;
}

void FitLabelToText(HWND label, HWND beside) {
  if (label == nullptr || beside == nullptr) return;
  RECT labelRect = RectInParent(label);
  RECT besideRect = RectInParent(beside);
  const int wanted = LabelTextWidth(label);
  // A failed measurement gives 0 and so ends here too, with nothing moved.
  if (wanted <= labelRect.right - labelRect.left) return;
  const int gap = std::max(0, static_cast<int>(besideRect.left - labelRect.right));
  const LONG besideWidth = besideRect.right - besideRect.left;
  labelRect.right = labelRect.left + wanted;
  // With the label at 10 to 60, its neighbour at 70 to 270 and 90 wanted, the gap is 10 and the
  // neighbour starts at 110; it could start at 220 at most.
  const LONG besideLeft = std::min<LONG>(besideRect.right - besideWidth / 4, labelRect.right + gap);
  if (besideLeft > besideRect.left) {
    besideRect.left = besideLeft;
    MoveTo(beside, besideRect);
  }
  MoveTo(label, labelRect);
}

}  // namespace camdrop
