// Ctrl-C and SIGTERM stop a long command the way the window's cancel stops a job: the
// first one sets the job's cancel flag and the work winds down cleanly; a second one
// ends the program at once.
#pragma once

#include "common/progress.h"

namespace camdrop::cli {

// From now on SIGINT and SIGTERM set `cancel` (which must outlive the program's run).
void CatchInterrupts(CancelFlag& cancel);

// 128 + the number of the first signal caught; 0 when none was.
int InterruptedStatus();

}  // namespace camdrop::cli
