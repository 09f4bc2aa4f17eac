#include "platform/card_eject.h"

namespace camdrop::platform {

std::string EjectCard(const std::string& /*cardRoot*/) {
  return "this system offers no way to eject it";
}

}  // namespace camdrop::platform
