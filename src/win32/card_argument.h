// The card that Camdrop.exe was started for: AutoPlay (and a user's shortcut) passes the
// card's drive or folder as the one argument, e.g. "E:\".
#pragma once

#include <string>

namespace camdrop {

// The first argument of this process's command line in UTF-8, made absolute; empty when
// there is none.
std::string CardFolderArgument();

}  // namespace camdrop
