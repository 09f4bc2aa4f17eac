// The one error of the MPEG floor and the demultiplexer above it: an input that can't be
// opened or read, an output that can't be written, or a file in which no stream can be
// found. Damage inside a stream is no error: the walks resync past it. Its text is one
// line for the user, without a line end (whoever prints it adds one); its reason is the
// short one for a copy job's row.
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
