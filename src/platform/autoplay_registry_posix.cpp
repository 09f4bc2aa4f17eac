/*
 * Answers both AutoPlay calls with one fixed reason and changes nothing on the system.
 */
#include "platform/autoplay_registry.h"

namespace camdrop::platform {

namespace {

constexpr const char* kNoAutoPlay =
    "AutoPlay is a Windows feature; on Linux the desktop offers Camdrop for a card through "
    "its desktop entry";

}  // namespace

std::string RegisterAutoPlay(const std::string& /*programPath*/) { return kNoAutoPlay; }

std::string UnregisterAutoPlay(bool& removed) {
  // Set even though the call fails, so callers can read it.
  removed = false;
  return kNoAutoPlay;
}

}  // namespace camdrop::platform
