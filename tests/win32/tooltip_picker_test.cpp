// Tooltips on the option controls and the folder picker, on the real common controls and
// shell.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "app/control_ids.h"
#include "app/options.h"
#include "support/temp_dir.h"
#include "ui_driver.h"
#include "win32/folder_picker.h"
#include "win32/tooltip.h"

namespace camdrop {
namespace {

struct Tip {
  int delayAutopop = 0, maxWidth = 0, toolCount = 0;
  std::string text;
  UINT flags = 0;
};

// The tooltips of this thread, by the id of the control each belongs to.
std::map<int, Tip> TooltipsByControl() {
  std::map<int, Tip> tips;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::strcmp(className, TOOLTIPS_CLASSA) != 0) return TRUE;
        char text[1024] = {};
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.lpszText = text;
        if (!SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) return TRUE;
        Tip tip;
        tip.delayAutopop = static_cast<int>(SendMessageA(window, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0));
        tip.maxWidth = static_cast<int>(SendMessageA(window, TTM_GETMAXTIPWIDTH, 0, 0));
        tip.toolCount = static_cast<int>(SendMessageA(window, TTM_GETTOOLCOUNT, 0, 0));
        // TTM_ENUMTOOLS copies at most 80 characters; TTM_GETTEXT takes the buffer's size
        // (Wine's copies 80 characters all the same).
        char full[1024] = {};
        tool.lpszText = full;
        SendMessageA(window, TTM_GETTEXTA, sizeof full, reinterpret_cast<LPARAM>(&tool));
        tip.text = full;
        tip.flags = tool.uFlags;
        (*reinterpret_cast<std::map<int, Tip>*>(data))[GetDlgCtrlID(tool.hwnd)] = tip;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tips));
  return tips;
}

TEST(Tooltip, EachOptionControlGetsOneToolWithItsTextAndTimes) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    HWND control = CreateWindowExA(0, "BUTTON", row->key, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, owner,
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
    const std::string expected = row->tooltip != nullptr ? row->tooltip : "";
    EXPECT_EQ(tip.text, expected.substr(0, std::max(tip.text.size(), std::min<std::size_t>(expected.size(), 79))));
  }
  DestroyWindow(owner);
  EXPECT_TRUE(TooltipsByControl().empty());  // the tips went with their controls
}

TEST(FolderPicker, RefusesAnOutputShorterThan260Bytes) {
  char output[259];
  std::memset(output, 'x', sizeof output);
  EXPECT_EQ(BrowseForFolder(nullptr, nullptr, output, sizeof output), 0);
  EXPECT_EQ(output[0], 'x');
  EXPECT_EQ(BrowseForFolder(nullptr, nullptr, nullptr, 2048), 0);
}

}  // namespace
}  // namespace camdrop
