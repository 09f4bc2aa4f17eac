/*
 * Tells a full disk from other write failures by errno.
 */
#include "demux/demux_error.h"

#include "common/disk_full.h"

namespace camdrop {

const char* WriteFailureReason(int error) {
  return IsDiskFullError(error) ? reason::kDiskFull : reason::kUnwritable;
}

}  // namespace camdrop
