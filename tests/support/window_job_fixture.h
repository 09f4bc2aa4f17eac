// The card and destination of CopyJobTest with a recording window, for tests of the main
// window and of the jobs it shows.
#pragma once

#include "app/options.h"
#include "support/copy_job_fixture.h"
#include "support/recording_window.h"

namespace camdrop::test {

class WindowJobTest : public CopyJobTest {
 protected:
  // The main window's options at their start values, the destination the fixture's folder.
  Options WindowOptions() const;

  // Runs CopyWorker with `options` on a thread of its own, shown in `window` as the main
  // window shows it, while this thread serves the window.
  CopyJobSummary RunWindowJob();

  RecordingWindow window;
};

// The copy job with `options`, shown in `window` as the main window shows it, on the calling
// thread.
CopyJobSummary CopyWorkerIn(Window& window, FileCatalogue& catalogue, const CopyOptions& options,
                            AppFlags& flags);

}  // namespace camdrop::test
