// Runs the demultiplexer on bytes written to a temporary folder and collects what it left.
#pragma once

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "demux/demultiplexer.h"
#include "common/failure_reason.h"
#include "mpeg/container_probe.h"
#include "platform/files.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop::test {

struct DemuxRun {
  std::string inputPath;
  std::map<std::string, std::string> outputs;  // file name -> content, the input left out
  std::string messages;                        // the stream's kind and the percentages, as printed
  std::vector<std::string> damage;             // each damaged place that the walk went on after
  std::vector<int> progress;
  std::optional<std::string> error;  // the failed run's message
  std::string reason;                // and its reason
  std::vector<std::string> files;    // the result's files, as names in the folder
};

struct DemuxSetup {
  std::string inputName = "clip.mod";
  bool progressCallback = true;
  const CancelFlag* cancelFlag = nullptr;
  std::function<void(int)> onProgress;  // called after each recorded percentage
  DemuxTuning tuning;                   // the program's unless a test says otherwise
};

inline DemuxRun RunDemux(const TempDir& dir, const std::string& bytes,
                         const DemuxSetup& setup = {}) {
  DemuxRun run;
  run.inputPath = dir.Write(setup.inputName, bytes);
  const WalkMessages messages = [&](WalkNote note, const std::string& text) {
    if (note == WalkNote::kDamage) {
      run.damage.push_back(text);
    } else {
      run.messages += text;
    }
  };
  ProgressCallback progress;
  if (setup.progressCallback) {
    progress = [&](int percent) {
      run.progress.push_back(percent);
      if (setup.onProgress) setup.onProgress(percent);
    };
  }
  const DemuxResult result =
      Demultiplex(run.inputPath, progress, setup.cancelFlag, messages, {}, setup.tuning);
  if (result == StepStatus::Failed) {
    run.error = result.message;
    run.reason = result.reason;
  }
  for (const std::string& file : result.value) {
    run.files.push_back(
        std::filesystem::path(file).lexically_relative(dir.path()).generic_string());
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name == setup.inputName) continue;
    run.outputs[name] = ReadFile(entry.path().string());
  }
  // Leave the folder as it was for the next run in it.
  for (const auto& [name, content] : run.outputs) platform::RemoveFile(dir.Path(name));
  return run;
}

using Outputs = std::map<std::string, std::string>;

// Null packets ahead of a short transport stream, so that its first packet makes the run
// of sync bytes that detection wants.
inline std::string TsLeadIn() {
  std::string lead;
  for (int i = 1; i < kTransportSyncRun; ++i) lead += TsPacket(0x1FFF, Pattern(184, 90 + i));
  return lead;
}

}  // namespace camdrop::test
