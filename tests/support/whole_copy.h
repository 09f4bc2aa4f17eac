// One file copied the way the job copies it, for tests of the copy's steps: into a partial
// copy, then under its final name unless cancelled in between.
#pragma once

#include <string>

#include "common/progress.h"
#include "copy/file_copy.h"

namespace camdrop::test {

// CopyToPartial, then FinishPartialCopy unless cancelled in between.
StepEnd CopyFileWithProgress(const std::string& source, const std::string& destination,
                             const ProgressCallback& progress, const CancelFlag* cancelFlag);

}  // namespace camdrop::test
