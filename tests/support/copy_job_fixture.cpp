/*
 * Lays out a card and a destination in a temporary folder and runs the copy job on them. The Add
 * calls write a file below the card and enter it in the catalogue themselves, so no scan takes
 * part. RunJob then passes the catalogue, options and flags to CopyWorkerIn on a second thread,
 * while the calling thread serves the window's events until the job has ended.
 */
#include <gtest/gtest.h>

#include "support/copy_job_fixture.h"

#include "app/job_window.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/fixtures.h"

namespace camdrop::test {

std::string SampleVideo() { return ReadFile(FixturePath("copy/video.mod")); }

CopyJobTest::CopyJobTest() {
  card = temp.Path("card");
  destination = temp.Path("dest");
  platform::CreateFolders(card);
  platform::CreateFolders(destination);
  options.destination = destination;
  catalogue.cardRoots = {card};
}

CopyJobTest::~CopyJobTest() = default;

FileEntry& CopyJobTest::AddStill(const std::string& folder, const std::string& file,
                                 const std::string& bytes) {
  FileEntry entry;
  entry.sourcePath = temp.Write("card/DCIM/" + folder + "/" + file, bytes);
  entry.folderName = folder;
  entry.fileName = file;
  entry.isImage = true;
  catalogue.entries.push_back(entry);
  return catalogue.entries.back();
}

FileEntry& CopyJobTest::AddVideo(const std::string& folder, const std::string& file,
                                 const std::string& bytes, bool needsAspectFix) {
  FileEntry entry;
  // Empty `bytes` stand for the sample, so a video of zero bytes can't be made here.
  entry.sourcePath =
      temp.Write("card/SD_VIDEO/" + folder + "/" + file, bytes.empty() ? SampleVideo() : bytes);
  entry.folderName = folder;
  entry.fileName = file;
  entry.needsAspectFix = needsAspectFix;
  catalogue.entries.push_back(entry);
  return catalogue.entries.back();
}

std::string CopyJobTest::Dest(const std::string& name) const {
  return platform::JoinPath(destination, name);
}

CopyJobSummary CopyWorkerIn(Window& window, FileCatalogue& catalogue, AppFlags& flags,
                            const Options& options, const std::string& record,
                            const std::function<std::string(const std::string&)>& eject) {
  CopyOptions job = CopyOptionsOf(options);
  job.offloadRecord = record;
  job.ejectCard = eject;
  JobWindow events(window, job);
  return CopyWorker(events, catalogue, job, flags);
}

CopyJobSummary CopyJobTest::RunJob() {
  CopyJobSummary summary;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    summary = CopyWorkerIn(window, catalogue, flags, options, record, ejectCard);
    finished = true;
  });
  // When this fails, the test is marked as failed but goes on to the loop below, which serves
  // events until the worker is done: leaving with the thread still joinable would terminate the
  // process.
  EXPECT_TRUE(window.ServeUntil([&] { return finished.load(); }));
  while (!finished) window.ServeEvents(std::chrono::milliseconds(5));
  worker.join();
  return summary;
}

}  // namespace camdrop::test
