#include "win32/card_argument.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/full_path.h"
#include "platform/wide_text_win32.h"

namespace camdrop {

std::string CardFolderArgument() {
  // The wide command line: WinMain's own is in the ANSI code page, which a card's folder
  // name need not fit.
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return {};
  std::string folder = count > 1 ? platform::Utf8Text(arguments[1]) : std::string();
  LocalFree(arguments);
  return folder.empty() ? folder : platform::FullPath(folder);
}

}  // namespace camdrop
