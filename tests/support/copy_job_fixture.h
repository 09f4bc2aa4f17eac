// A camcorder card and a destination folder in a temporary folder, catalogue entries for
// them and the job's options, for tests of the copy job through its events.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "common/app_flags.h"
#include "copy/copy_options.h"
#include "copy/copy_worker.h"
#include "scan/file_catalogue.h"
#include "support/recording_events.h"
#include "support/temp_dir.h"

namespace camdrop::test {

class CopyJobTest : public ::testing::Test {
 protected:
  CopyJobTest();

  // Adds a still DCIM/<folder>/<file> (e.g. "100JVC", "PIC_0005.JPG") holding `bytes`.
  FileEntry& AddStill(const std::string& folder, const std::string& file, const std::string& bytes);
  // Adds a video SD_VIDEO/<folder>/<file> holding `bytes` (the sample video when empty).
  FileEntry& AddVideo(const std::string& folder, const std::string& file,
                      const std::string& bytes = {}, bool needsAspectFix = false);
  // The path of a copy in the destination folder.
  std::string Dest(const std::string& name) const;

  // Runs CopyWorker with `options` on the calling thread, telling `events`.
  CopyJobSummary RunJob();

  TempDir temp;
  std::string card;         // the card's root, the catalogue's one card
  std::string destination;  // an existing, empty folder
  CopyOptions options;      // the defaults, into `destination`
  FileCatalogue catalogue;
  AppFlags flags;
  RecordingEvents events;
};

// The bytes of the sample video fixture.
std::string SampleVideo();

}  // namespace camdrop::test
