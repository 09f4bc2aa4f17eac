// The card and destination of CopyJobTest with the option variables reset and a recording
// window, for tests of the main window and of the jobs it shows.
#pragma once

#include "support/copy_job_fixture.h"
#include "support/recording_window.h"

namespace camdrop::test {

class WindowJobTest : public CopyJobTest {
 protected:
  // The option variables at their start values, Destination the fixture's folder.
  WindowJobTest();
  ~WindowJobTest() override;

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
