#pragma once

#include <string>

#include "common/progress.h"

namespace camdrop {

bool PatchAspectRatio(const std::string& path, const ProgressCallback& progress,
                      const CancelFlag* cancelFlag);

}  // namespace camdrop
