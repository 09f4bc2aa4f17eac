/*
 * Shows a task dialog with the caller's own button texts and turns the button id it reports back
 * into an index. AskWithButtons widens the UTF-8 texts, numbers the buttons through
 * QuestionButtonId and looks the pressed id up in the same array; an id not found there, or a
 * failed dialog, gives the escape button.
 */
#include "win32/question_box.h"

#include <commctrl.h>

namespace camdrop {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures. The byte count is passed, so no terminator is counted in the
  // length.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

int QuestionButtonId(const std::vector<std::string>& buttons, int index) {
  const std::string& text = buttons[static_cast<std::size_t>(index)];
  if (text == "&Yes") return IDYES;
  if (text == "&No") return IDNO;
  return kFirstOwnButton + index;
}

int AskWithButtons(HWND owner, const std::string& caption, const std::string& text,
                   const std::vector<std::string>& buttons, int escapeButton) {
  if (buttons.empty()) return escapeButton;
  const std::wstring wideCaption = Wide(caption);
  const std::wstring wideText = Wide(text);
  std::vector<std::wstring> labels;
  for (const std::string& button : buttons) labels.push_back(Wide(button));
  // These entries borrow pointers into `labels`, which is therefore filled completely first and
  // must not change until the dialog closes.
  std::vector<TASKDIALOG_BUTTON> taskButtons;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    taskButtons.push_back({QuestionButtonId(buttons, static_cast<int>(i)), labels[i].c_str()});
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  // Escape and the close box answer IDCANCEL, which stands for `escapeButton`.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = wideCaption.c_str();
  config.pszContent = wideText.c_str();
  config.cButtons = static_cast<UINT>(taskButtons.size());
  config.pButtons = taskButtons.data();
  config.nDefaultButton = taskButtons.front().nButtonID;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return escapeButton;
  // With "&Yes" and "&Later" the ids are IDYES and 101, so a pressed 101 returns 1.
  for (std::size_t i = 0; i < taskButtons.size(); ++i) {
    if (taskButtons[i].nButtonID == pressed) return static_cast<int>(i);
  }
  return escapeButton;
}

}  // namespace camdrop
