// Tooltips on the option controls and the folder picker, on the real common controls and
// shell.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "app/control_ids.h"
#include "app/options.h"
#include "support/temp_dir.h"
#include "ui_driver.h"
#include "win32/folder_picker.h"
#include "win32/tooltip.h"

namespace camdrop {
namespace {

// Filled by messages to a tooltip control; text and flags come from its first tool, so toolCount
// is what tells whether there are more.
struct Tip {
  int delayAutopop = 0, maxWidth = 0, toolCount = 0;
  std::string text;
  UINT flags = 0;
};

// The tooltips of this thread, by the id of the control each belongs to.
std::map<int, Tip> TooltipsByControl() {
  std::map<int, Tip> tips;
  // Tooltips are top-level popup windows of the thread that made them, so this enumeration reaches
  // them although the controls they serve are children.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::strcmp(className, TOOLTIPS_CLASSA) != 0) return TRUE;
        char text[1024] = {};
        TTTOOLINFOA tool{};
        // The V2 size leaves out the structure's last, reserved field; common controls older than
        // version 6 refuse the full size.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.lpszText = text;
        // Index 0 asks for the first tool and fills in its hwnd and uId. A tooltip without tools
        // is passed over, and TRUE keeps the enumeration going.
        if (!SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) return TRUE;
        Tip tip;
        tip.delayAutopop =
            static_cast<int>(SendMessageA(window, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0));
        tip.maxWidth = static_cast<int>(SendMessageA(window, TTM_GETMAXTIPWIDTH, 0, 0));
        tip.toolCount = static_cast<int>(SendMessageA(window, TTM_GETTOOLCOUNT, 0, 0));
        // TTM_ENUMTOOLS copies at most 80 characters; TTM_GETTEXT takes the buffer's size
        // (Wine's copies 80 characters all the same).
        char full[1024] = {};
        // Only the buffer changes: hwnd and uId, filled in by the enumeration above, still tell
        // TTM_GETTEXT which tool is meant.
        tool.lpszText = full;
        SendMessageA(window, TTM_GETTEXTA, sizeof full, reinterpret_cast<LPARAM>(&tool));
        tip.text = full;
        // The map key comes from the tool's hwnd, so a second tooltip on the same control would
        // replace the first one's entry.
        tip.flags = tool.uFlags;
        (*reinterpret_cast<std::map<int, Tip>*>(data))[GetDlgCtrlID(tool.hwnd)] = tip;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tips));
  return tips;
}

TEST(Tooltip, EachOptionControlGetsOneToolWithItsTextAndTimes) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
  // A null key ends the table.
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    HWND control = CreateWindowExA(
        0, "BUTTON", row->key, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, owner,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row->controlId)), nullptr, nullptr);
    AddTooltip(control, row->tooltip);
  }
  const auto tips = TooltipsByControl();
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    SCOPED_TRACE(row->key);
    ASSERT_EQ(tips.count(row->controlId), 1u);
    const Tip& tip = tips.at(row->controlId);
    EXPECT_EQ(tip.toolCount, 1);
    EXPECT_EQ(tip.flags & TTF_SUBCLASS, static_cast<UINT>(TTF_SUBCLASS));
    EXPECT_EQ(tip.delayAutopop, 20000);
    EXPECT_EQ(tip.maxWidth, 500);
    // A row without a tooltip text is still expected to have a tool, with empty text.
    const std::string expected = row->tooltip != nullptr ? row->tooltip : "";
    // Accepts a text cut at 79 characters (80 with the terminator) but no shorter. For a
    // 120-character tooltip, a full read compares all 120, a read of 79 compares the first 79, and
    // a read of 50 is still held against 79 and fails.
    EXPECT_EQ(tip.text, expected.substr(0, std::max(tip.text.size(),
                                                    std::min<std::size_t>(expected.size(), 79))));
  }
  DestroyWindow(owner);
  EXPECT_TRUE(TooltipsByControl().empty());  // the tips went with their controls
}

// 259 is one byte below the limit. The fill of x shows that a refused call leaves the buffer
// alone; a null output is refused even with a sufficient size.
TEST(FolderPicker, RefusesAnOutputShorterThan260Bytes) {
  char output[259];
  std::memset(output, 'x', sizeof output);
  EXPECT_EQ(BrowseForFolder(nullptr, nullptr, output, sizeof output), 0);
  EXPECT_EQ(output[0], 'x');
  EXPECT_EQ(BrowseForFolder(nullptr, nullptr, nullptr, 2048), 0);
}

// What the open browser shows, read from a thread of its own while the browser's modal loop
// runs, and then its Cancel.
struct BrowserState {
  bool found = false;
  bool rootSelected = false;
  bool okEnabled = false;
  std::string selected;  // the selected item's text
};

// BrowseForFolder keeps this thread in its modal loop until the browser closes, so a second thread
// has to inspect and cancel it. The plain fields of state are read here only after join.
TEST(FolderPicker, OpensAtTheDesktopWithOkEnabledWithoutAnInitialFolder) {
  BrowserState state;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    // The sleep sits in the loop's increment, so continue waits too: 1500 tries of 20 ms give the
    // browser at least 30 seconds to appear.
    for (int attempt = 0; attempt < 1500 && !stop; ++attempt, Sleep(20)) {
      HWND browser = nullptr;
      EnumWindows(
          [](HWND window, LPARAM found) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                FindTreeView(window) == nullptr)
              return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&browser));
      if (browser == nullptr) continue;
      HWND tree = FindTreeView(browser);
      const LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
      LPARAM caret = 0;
      // The browser can be visible before it has selected an item, so the caret is polled for
      // about 2 seconds. If it stays 0, rootSelected comes out false.
      for (int wait = 0; wait < 100 && caret == 0; ++wait, Sleep(20)) {
        caret = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
      }
      char text[MAX_PATH] = {};
      TVITEMA item{};
      item.mask = TVIF_TEXT;
      item.hItem = reinterpret_cast<HTREEITEM>(caret);
      item.pszText = text;
      item.cchTextMax = sizeof text;
      // The item and its text buffer can be passed by pointer because the browser belongs to this
      // process.
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      state.selected = text;
      state.rootSelected = root != 0 && root == caret;
      state.okEnabled = IsWindowEnabled(GetDlgItem(browser, IDOK)) != FALSE;
      state.found = true;
      // Posting keeps this thread from blocking on the browser's, and repeating covers a click
      // that arrives before the dialog handles it.
      while (IsWindow(browser) && !stop) {
        PostMessageA(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Sleep(100);
      }
      return;
    }
  });
  // The initial text makes the final check meaningful: a cancelled browse has to empty the output,
  // not just leave it.
  char output[2048] = "unchanged";
  const int chosen = BrowseForFolder(nullptr, nullptr, output, sizeof output);
  // Set before join, so that a reader which never found a browser stops polling instead of using
  // up its tries.
  stop = true;
  reader.join();
  ASSERT_TRUE(state.found) << "no folder browser appeared";
  EXPECT_TRUE(state.rootSelected) << "selected: " << state.selected;
  EXPECT_TRUE(state.okEnabled) << "selected: " << state.selected;
  EXPECT_EQ(chosen, 0);  // cancelled
  EXPECT_STREQ(output, "");
}

}  // namespace
}  // namespace camdrop
