// A CopyJobEvents that records what the copy job tells it, in order, and answers the
// overwrite question as the test says, for tests of the job through its own events.
//
// Calls come from the job's thread; a scripted action runs there, inside the call, so the
// job waits for it as it waits for a front end.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "copy/copy_events.h"

namespace camdrop::test {

// A step's name in the record: "Copying", "FixingAspectRatio", "Verifying", "Demultiplexing".
const char* StepName(EntryStep step);

class RecordingEvents final : public CopyJobEvents {
 public:
  void JobRefused(const Refusal& refusal) override;
  void JobStarted() override;
  OverwriteAnswer AskOverwrite() override;
  void EntryRenamed(int entry, const std::string& name) override;
  void StepStarted(int entry, EntryStep step) override;
  void EntryTypeChanged(int entry, const FileEntry& now) override;
  void Progress(int percent) override;
  void EntryFinished(int entry, EntryStatus status, const std::string& reason) override;
  void JobEnded(const CopyJobSummary& summary) override;

  // --- Script ----------------------------------------------------------------------
  // Answers of AskOverwrite, in order (true: Replace, false: Decline); once they run out the
  // answer is Decline.
  void QueueAnswers(std::vector<bool> answers);
  void QueueOverwriteAnswers(std::vector<OverwriteAnswer> answers);
  // Runs once, the first time entry `entry` reaches `status` (a step's name, "Done" or
  // "Failed"), or Progress tells `percent`.
  void OnStatus(int entry, const std::string& status, std::function<void()> action);
  void OnProgress(int percent, std::function<void()> action);

  // --- Inspection ------------------------------------------------------------------
  // Every call as one line: "JobRefused KIND", "JobStarted", "AskOverwrite", "StepStarted 0
  // Copying", "EntryTypeChanged 0 Video (4:3)", "Progress 40", "EntryFinished 0 Done",
  // "EntryFinished 1 Failed REASON", "EntryRenamed 0 NAME", "JobEnded".
  std::vector<std::string> Events() const;
  std::vector<std::string> EventsStartingWith(const std::string& prefix) const;
  // The steps entry `entry` began and how it ended ("Done", "Failed"), in order.
  std::vector<std::string> Statuses(int entry) const;
  // The reason entry `entry` failed with; empty when it did not fail.
  std::string FailureReason(int entry) const;
  int Questions() const;  // how often AskOverwrite was called
  std::vector<Refusal> Refusals() const;
  std::vector<CopyJobSummary> Summaries() const;  // of each JobEnded
  // The entry as each EntryTypeChanged told it, by entry.
  std::vector<std::pair<int, FileEntry>> TypeChanges() const;
  std::vector<int> Percents() const;

 private:
  void Record(std::string line);
  void Status(int entry, const std::string& status);

  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::pair<int, std::string>> statuses_;
  std::vector<std::pair<int, std::string>> reasons_;
  std::vector<Refusal> refusals_;
  std::vector<CopyJobSummary> summaries_;
  std::vector<std::pair<int, FileEntry>> typeChanges_;
  std::vector<int> percents_;
  int questions_ = 0;
  std::deque<OverwriteAnswer> answers_;
  std::vector<std::pair<std::pair<int, std::string>, std::function<void()>>> statusActions_;
  std::vector<std::pair<int, std::function<void()>>> progressActions_;
};

// A refusal's kind as a name: "NothingToCopy", "DestinationMissing", ...
const char* RefusalName(Refusal::Kind kind);

}  // namespace camdrop::test
