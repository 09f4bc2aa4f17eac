// A question with buttons of its own (Window::AskChoice): a task dialog, whose buttons take
// any text, where a message box has only its fixed sets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace camdrop {

// Button ids: "&Yes" and "&No" keep the message box's IDYES and IDNO, any other button is
// kFirstOwnButton plus its index.
inline constexpr int kFirstOwnButton = 100;
int QuestionButtonId(const std::vector<std::string>& buttons, int index);

// Asks over `owner`, modal, with `buttons` in order (UTF-8, '&' before an access key); the
// first is the default, `escapeButton` the answer of Escape and the close box. Returns the
// index of the button chosen; `escapeButton` when no box could be shown.
int AskWithButtons(HWND owner, const std::string& caption, const std::string& text,
                   const std::vector<std::string>& buttons, int escapeButton);

}  // namespace camdrop
