// The reason for a failed write or file creation: a full disk (or quota) is told apart.
#pragma once

#include "common/disk_full.h"
#include "common/failure_reason.h"

namespace camdrop {

inline const char* WriteFailureReason(int error) {
  return IsDiskFullError(error) ? reason::kDiskFull : reason::kUnwritable;
}

}  // namespace camdrop
