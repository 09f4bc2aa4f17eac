#include "support/whole_copy.h"

#include "platform/temporary_file.h"

namespace camdrop::test {

CopyOutcome CopyFileWithProgress(const std::string& source, const std::string& destination,
                                 const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  platform::TemporaryFile partial;
  CopyOutcome outcome = CopyToPartial(source, destination, partial, progress, cancelFlag);
  if (outcome.result != CopyResult::Copied) return outcome;
  if (IsCancelled(cancelFlag)) {
    DiscardPartialCopy(partial);
    return CopyOutcome{CopyResult::Cancelled, nullptr};
  }
  return FinishPartialCopy(partial, destination);
}

}  // namespace camdrop::test
