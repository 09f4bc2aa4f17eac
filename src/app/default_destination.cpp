#include "app/default_destination.h"

#include "platform/environment.h"

namespace camdrop {

std::string DefaultDestination() { return platform::DesktopFolder().value_or(std::string()); }

}  // namespace camdrop
