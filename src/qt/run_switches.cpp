/*
 * Reads one run's switches by exact match, skipping the program name and passing over unknown
 * arguments silently.
 */
#include "qt/run_switches.h"

#include <cstring>

namespace camdrop::qt {

RunSwitches ReadRunSwitches(int argc, char** argv) {
  RunSwitches switches;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-thumbnails") == 0) switches.noThumbnails = true;
  }
  return switches;
}

}  // namespace camdrop::qt
