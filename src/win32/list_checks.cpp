/*
 * Puts Space and Ctrl+A handling in front of a list view's own procedure and reads or sets its
 * check boxes by message. AddRowCheckBoxes turns the boxes on and installs ListKeys, which answers
 * those two keys, swallows the characters they produce and hands other messages to
 * DefSubclassProc. No check is stored here: RowCheck and SetRowCheck work on the state image held
 * by the list's item. CentreRowCheckBoxes replaces the images behind those states, so it does
 * nothing until the list has them.
 */
#include "win32/list_checks.h"

#include <commctrl.h>

namespace camdrop {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT kUnchecked = 1, kChecked = 2;  // state images of LVS_EX_CHECKBOXES

// Every selected row takes the opposite of the focused row's state (of the first selected
// row's, when the focused one is not selected); with none selected, the focused row toggles.
void ToggleSelectedRows(HWND list) {
  const int focused =
      static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  int first =
      static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (first < 0) {
    if (focused >= 0) SetRowCheck(list, focused, !RowCheck(list, focused));
    return;
  }
  const bool focusedSelected =
      focused >= 0 &&
      (SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(focused), LVIS_SELECTED) &
       LVIS_SELECTED) != 0;
  // Worked out once, before the loop changes the row it is read from. With rows 2 and 5 selected,
  // 2 checked and the focus on an unchecked 5, both end up checked.
  const bool checked = !RowCheck(list, focusedSelected ? focused : first);
  // The search starts after the row it is given and answers -1 past the last selected one. Setting
  // a check leaves the selection alone, so the walk isn't disturbed.
  for (int row = first; row >= 0;
       row = static_cast<int>(
           SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) {
    SetRowCheck(list, row, checked);
  }
}

void SelectAllRows(HWND list) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  // Row -1: every row.
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

LRESULT CALLBACK ListKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !ControlHeld()) {
        ToggleSelectedRows(list);
        return 0;
      }
      if (wParam == 'A' && ControlHeld()) {
        SelectAllRows(list);
        return 0;
      }
      break;
    case WM_CHAR:
      // Their characters (' ' and Ctrl+A's 0x01) would start the list's search by name.
      if (wParam == ' ' || wParam == 0x01) return 0;
      break;
    // The subclass has to come off before the window is gone; the message still goes on to the
    // list below.
    case WM_NCDESTROY: RemoveWindowSubclass(list, ListKeys, kSubclassId); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void AddRowCheckBoxes(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SetWindowSubclass(list, ListKeys, kSubclassId, 0);
}

void CentreRowCheckBoxes(HWND list, int rowHeight) {
  HIMAGELIST boxes =
      reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
  int width = 0, height = 0;
  // Also ends a second call with the same height, since the images are by then as tall as the row.
  if (boxes == nullptr || !ImageList_GetIconSize(boxes, &width, &height) || height >= rowHeight) {
    return;
  }
  const int count = ImageList_GetImageCount(boxes);
  HIMAGELIST tall = ImageList_Create(width, rowHeight, ILC_COLOR24 | ILC_MASK, count, 0);
  if (tall == nullptr) return;
  // Drawn on the list's background, which is then the images' clear part.
  COLORREF background = static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
  if (background == CLR_NONE) background = GetSysColor(COLOR_WINDOW);
  HDC screen = GetDC(list);
  HDC dc = CreateCompatibleDC(screen);
  HBRUSH fill = CreateSolidBrush(background);
  bool made = dc != nullptr && fill != nullptr;
  for (int i = 0; made && i < count; ++i) {
    HBITMAP image = CreateCompatibleBitmap(screen, width, rowHeight);
    if (image == nullptr) {
      made = false;
      break;
    }
    HGDIOBJ old = SelectObject(dc, image);
    const RECT all{0, 0, width, rowHeight};
    FillRect(dc, &all, fill);
    // Boxes 16 high in a row of 54 are drawn from y = 19.
    ImageList_Draw(boxes, i, dc, 0, (rowHeight - height) / 2, ILD_NORMAL);
    SelectObject(dc, old);
    // Images are added in their old order, so each state number keeps its picture. The bitmap is
    // out of the DC by now, as the image list needs, and is copied, so it can be deleted.
    made = ImageList_AddMasked(tall, image, background) >= 0;
    DeleteObject(image);
  }
  if (fill != nullptr) DeleteObject(fill);
  if (dc != nullptr) DeleteDC(dc);
  ReleaseDC(list, screen);
  // A list short of an image would leave some state without its box, so the old images stay.
  if (!made) {
    ImageList_Destroy(tall);
    return;
  }
  // The list destroys the list it is given with itself; the one it made is ours now.
  HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
      SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(tall)));
  if (old != nullptr && old != tall) ImageList_Destroy(old);
}

// The mask covers the state image bits alone, so selection and focus survive.
void SetRowCheck(HWND list, int row, bool checked) {
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked);
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool RowCheck(HWND list, int row) {
  const auto state = static_cast<UINT>(
      SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
  // The state image number sits in bits 12 to 15: a checked row gives 0x2000, which shifts down to
  // 2.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == kChecked;
}

}  // namespace camdrop
