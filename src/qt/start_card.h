// The card folder on camdrop's command line: the desktop passes a card's mount point when
// the card goes in (the desktop entry's %f), and that card is then scanned first.
#pragma once

#include <string>

namespace camdrop::qt {

struct StartCard {
  std::string folder;  // the card to scan first; empty: none
  // A line for standard error about what was given; empty: nothing to say.
  std::string complaint;
  // Several folders: the command line is refused and camdrop ends with status 2.
  bool refused = false;
};

// Reads the arguments after the program's name, once Qt has taken its own options out.
// Options ("-..." before a "--") are left to others. A single folder argument, or a file://
// URL of one, is taken; one that is no folder gets a complaint and the usual scan.
StartCard ReadStartCard(int argc, char** argv);

}  // namespace camdrop::qt
