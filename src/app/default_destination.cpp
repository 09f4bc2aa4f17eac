#include "app/default_destination.h"

#include "platform/platform.h"

namespace camdrop {

std::string DefaultDestination() {
  return platform::DesktopFolder().value_or(std::string());
}

}  // namespace camdrop
