// The one error of the demultiplexer: a fatal problem with the input or an output. Its
// text is the message the user sees; its reason is the short one for the copy job's row.
#pragma once

#include <stdexcept>
#include <string>

#include "common/failure_reason.h"

namespace camdrop {

struct DemuxError : std::runtime_error {
  explicit DemuxError(const std::string& message, const char* why = reason::kDamaged)
      : std::runtime_error(message), reason_(why) {}

  // One of the texts of common/failure_reason.h.
  const char* reason() const { return reason_; }

 private:
  const char* reason_;
};

// The reason for a failed write or file creation: a full disk (or quota) is told apart.
const char* WriteFailureReason(int error);

}  // namespace camdrop
