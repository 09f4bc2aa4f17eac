/*
 * Chains the copy into a temporary and its finishing under the destination name into one call.
 */
#include "support/whole_copy.h"

#include "platform/temporary_file.h"

namespace camdrop::test {

StepEnd CopyFileWithProgress(const std::string& source, const std::string& destination,
                             const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  platform::TemporaryFile partial;
  const StepEnd copied = CopyToPartial(source, destination, partial, progress, cancelFlag);
  if (!copied.IsDone()) return copied;
  // Catches a cancel that comes after the bytes are copied, before the destination is finished.
  if (IsCancelled(cancelFlag)) {
    DiscardPartialCopy(partial);
    return StepCancelled();
  }
  return FinishPartialCopy(partial, destination);
}

}  // namespace camdrop::test
