/*
 * Shows a copy job in a test's window through a JobWindow, either on the calling thread or on a
 * worker whose end the caller awaits while serving the window.
 */
#include "support/window_job_fixture.h"

#include <atomic>
#include <thread>

#include "app/job_window.h"

namespace camdrop::test {

Options WindowJobTest::WindowOptions() const {
  Options start;
  start.destination = destination;
  return start;
}

CopyJobSummary CopyWorkerIn(Window& window, FileCatalogue& catalogue, const CopyOptions& options,
                            AppFlags& flags) {
  JobWindow events(window, options);
  return CopyWorker(events, catalogue, options, flags);
}

CopyJobSummary WindowJobTest::RunWindowJob() {
  CopyJobSummary summary;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    summary = CopyWorkerIn(window, catalogue, options, flags);
    finished = true;
  });
  // A failed expectation does not return, so the loop below keeps serving until the job ends and
  // join can return.
  EXPECT_TRUE(window.ServeUntil([&] { return finished.load(); }));
  while (!finished) window.ServeEvents(std::chrono::milliseconds(5));
  worker.join();
  return summary;
}

}  // namespace camdrop::test
