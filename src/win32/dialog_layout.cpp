/*
 * Keeps a dialog's controls in place as it is resized, working from one record of where the
 * template put them. RecordDialogLayout hangs that record on the window as a property, the other
 * functions find it there, and ForgetDialogLayout removes and deletes it. Each layout starts from
 * the recorded rectangles rather than the last ones, so errors can't build up over many resizes.
 * The list's name column is the exception: it changes by the difference from the last layout.
 */
#include "win32/dialog_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "app/control_ids.h"
#include "app/window_layout.h"

namespace camdrop {
namespace {

constexpr const char* kLayoutProperty = "CamdropDialogLayout";
constexpr int kSmallestNameColumn = 40;

struct DialogLayout {
  LayoutRect client;  // the template's client area
  LayoutRect list;
  std::vector<std::pair<HWND, LayoutRect>> children;
  SIZE smallestWindow{};  // the window's outer size at the template's client size
  int listWidth = 0;      // the list's width at the last layout
};

DialogLayout* LayoutOf(HWND dialog) {
  return static_cast<DialogLayout*>(GetPropA(dialog, kLayoutProperty));
}

// GetWindowRect answers in screen coordinates; mapping both corners gives the client coordinates
// in which a child window is positioned.
LayoutRect PlaceOf(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

// Call once per dialog: the property holds a bare pointer, which only ForgetDialogLayout deletes.
void RecordDialogLayout(HWND dialog) {
  auto* layout = new DialogLayout;
  RECT client{};
  GetClientRect(dialog, &client);
  layout->client = {0, 0, client.right, client.bottom};
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    layout->children.emplace_back(child, PlaceOf(dialog, child));
  }
  if (HWND list = GetDlgItem(dialog, IDC_FILE_LIST)) {
    layout->list = PlaceOf(dialog, list);
    layout->listWidth = layout->list.width;
  }
  RECT window{};
  GetWindowRect(dialog, &window);
  layout->smallestWindow = {window.right - window.left, window.bottom - window.top};
  SetPropA(dialog, kLayoutProperty, layout);
}

void ForgetDialogLayout(HWND dialog) {
  delete static_cast<DialogLayout*>(RemovePropA(dialog, kLayoutProperty));
}

void LayOutDialog(HWND dialog) {
  DialogLayout* layout = LayoutOf(dialog);
  // WM_SIZE can come before the record exists. A minimized window has no useful client area, and
  // laying out for it would also shrink the name column.
  if (layout == nullptr || IsIconic(dialog)) return;
  RECT client{};
  GetClientRect(dialog, &client);
  const LayoutRect now{0, 0, client.right, client.bottom};
  // One batch moves the children together instead of repainting after each; a null handle means
  // that the child is moved at once by itself.
  HDWP moves = BeginDeferWindowPos(static_cast<int>(layout->children.size()));
  for (const auto& [child, place] : layout->children) {
    const LayoutRect placed = PlaceControl(place, layout->list, layout->client, now);
    if (moves != nullptr) {
      moves = DeferWindowPos(moves, child, nullptr, placed.x, placed.y, placed.width, placed.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves == nullptr) {
      SetWindowPos(child, nullptr, placed.x, placed.y, placed.width, placed.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  // Group boxes are drawn behind the controls they frame: redraw what moved over them.
  InvalidateRect(dialog, nullptr, TRUE);

  HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
  if (list == nullptr) return;
  const int listWidth = PlaceControl(layout->list, layout->list, layout->client, now).width;
  // The change is added to the column's present width, so a width the user dragged is kept: a list
  // going from 300 to 360 pixels takes a column of 120 to 180. When the list shrinks, the column
  // stops at kSmallestNameColumn.
  const int grown = listWidth - layout->listWidth;
  layout->listWidth = listWidth;
  if (grown == 0) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  if (header == nullptr || SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) <= 0) return;
  const int name = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, std::max(name + grown, kSmallestNameColumn));
}

void KeepTemplateMinimum(HWND dialog, MINMAXINFO& limits) {
  const DialogLayout* layout = LayoutOf(dialog);
  if (layout == nullptr) return;
  // Windows expects the outer size here, borders and caption included, hence smallestWindow and
  // not the client size.
  limits.ptMinTrackSize.x = layout->smallestWindow.cx;
  limits.ptMinTrackSize.y = layout->smallestWindow.cy;
}

SIZE TemplateClientSize(HWND dialog) {
  const DialogLayout* layout = LayoutOf(dialog);
  if (layout == nullptr) return {0, 0};
  return {layout->client.width, layout->client.height};
}

}  // namespace camdrop
