// A write that failed because the disk, or this user's share of it, is full: told apart
// from other write errors, since the user can act on it.
#pragma once

#include <cerrno>

namespace camdrop {

inline bool IsDiskFullError(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;  // the user's quota is used up
#endif
  return error == ENOSPC;
}

}  // namespace camdrop
