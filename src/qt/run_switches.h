// Switches of the command line that change one run of camdrop and are never saved.
#pragma once

namespace camdrop::qt {

struct RunSwitches {
  bool noThumbnails = false;  // --no-thumbnails: no pictures in the list, the setting kept
};

RunSwitches ReadRunSwitches(int argc, char** argv);

}  // namespace camdrop::qt
