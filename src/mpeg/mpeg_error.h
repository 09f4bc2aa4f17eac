// The one error of the MPEG floor: an input that can't be opened or read, or damage that
// no walk can go on past. Its text is the message for the user, its reason the short one
// for a copy job's row; the layers above decide what becomes of it.
#pragma once

#include <stdexcept>
#include <string>

#include "common/failure_reason.h"

namespace camdrop {

struct MpegError : std::runtime_error {
  explicit MpegError(const std::string& message, const char* why = reason::kDamaged)
      : std::runtime_error(message), reason_(why) {}

  // One of the texts of common/failure_reason.h.
  const char* reason() const { return reason_; }

 private:
  const char* reason_;
};

}  // namespace camdrop
