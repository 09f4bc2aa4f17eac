#include "app/default_destination.h"

#include "platform/platform.h"

namespace camdrop {

std::string DefaultDestination() {
  auto profile = platform::ProfileFolder();
  if (!profile) return {};
  return platform::JoinPath(*profile, "Desktop");
}

}  // namespace camdrop
