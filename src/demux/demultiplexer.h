#pragma once

#include <stdexcept>
#include <string>

#include "common/progress.h"

namespace camdrop {

struct DemuxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int Demultiplex(const std::string& path, const ProgressCallback& progress,
                const CancelFlag* cancelFlag);

}  // namespace camdrop
