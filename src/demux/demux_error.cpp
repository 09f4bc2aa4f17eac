#include "demux/demux_error.h"

#include <cerrno>

namespace camdrop {

const char* WriteFailureReason(int error) {
  if (error == ENOSPC) return reason::kDiskFull;
#ifdef EDQUOT
  if (error == EDQUOT) return reason::kDiskFull;  // the user's share of the disk is used up
#endif
  return reason::kUnwritable;
}

}  // namespace camdrop
