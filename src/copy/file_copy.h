#pragma once

#include <string>

#include "common/progress.h"

namespace camdrop {

enum class CopyResult { Copied, Cancelled, Failed };

CopyResult CopyFileWithProgress(const std::string& source, const std::string& destination,
                                const ProgressCallback& progress, const CancelFlag* cancelFlag);

}  // namespace camdrop
