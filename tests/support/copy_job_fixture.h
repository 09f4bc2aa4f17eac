// A camcorder card and a destination folder in a temporary folder, catalogue entries for
// them, and options of their own, for tests of the copy job and the main window.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/options.h"
#include "common/app_flags.h"
#include "copy/copy_worker.h"
#include "scan/file_catalogue.h"
#include "support/recording_window.h"
#include "support/temp_dir.h"

namespace camdrop::test {

class CopyJobTest : public ::testing::Test {
 protected:
  CopyJobTest();
  ~CopyJobTest() override;

  // Adds a still DCIM/<folder>/<file> (e.g. "100JVC", "PIC_0005.JPG") holding `bytes`.
  FileEntry& AddStill(const std::string& folder, const std::string& file, const std::string& bytes);
  // Adds a video SD_VIDEO/<folder>/<file> holding `bytes` (the sample video when empty).
  FileEntry& AddVideo(const std::string& folder, const std::string& file,
                      const std::string& bytes = {}, bool needsAspectFix = false);
  // The path of a copy in the destination folder.
  std::string Dest(const std::string& name) const;

  // Runs CopyWorker on a thread of its own while this thread serves the window.
  CopyJobSummary RunJob();

  TempDir temp;
  std::string card;         // the card's root, the catalogue's one card
  std::string destination;  // an existing, empty folder
  std::string record;       // the offload record RunJob's jobs append to; empty: none
  // The card's eject that RunJob's jobs call; empty: the system's.
  std::function<std::string(const std::string& cardRoot)> ejectCard;
  Options options;  // the initial ones, with the destination folder
  FileCatalogue catalogue;
  AppFlags flags;
  RecordingWindow window;
};

// The copy job with `options`, shown in `window` as the main window shows it, on the calling
// thread.
CopyJobSummary CopyWorkerIn(Window& window, FileCatalogue& catalogue, AppFlags& flags,
                            const Options& options, const std::string& record = {},
                            const std::function<std::string(const std::string&)>& eject = {});

// The bytes of the sample video fixture.
std::string SampleVideo();

}  // namespace camdrop::test
