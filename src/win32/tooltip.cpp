#include "win32/tooltip.h"

#include <commctrl.h>

namespace camdrop {

void AddTooltip(HWND control, const char* text) {
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, nullptr, nullptr);
  if (tip == nullptr) return;
  SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The layout that ends with the application value: comctl32 of every version takes it.
  TTTOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = control;
  tool.uId = 0;
  GetClientRect(control, &tool.rect);
  tool.hinst = nullptr;
  tool.lpszText = const_cast<char*>(text);
  tool.lParam = 0;

  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 20000);
  // A maximum width makes the tip honour the text's line breaks and wrap long lines.
  SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 500);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace camdrop
