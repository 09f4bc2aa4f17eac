/*
 * Records the callbacks of a copy job and plays back answers and actions that a test has set up.
 * Each callback leaves a text line in events_, and several also store typed values for the
 * getters. Job and test may use it from different threads: mutex_ guards the shared lists and is
 * released before an action runs or another locking method is called. Answers and actions have to
 * be queued before the callback they are meant for. The getters return copies, so a test can look
 * while the job goes on.
 */
#include "support/recording_events.h"

namespace camdrop::test {

// These names also serve as the status strings that OnStatus matches, so after a rename an action
// waiting for the old text would no longer run.
const char* StepName(EntryStep step) {
  switch (step) {
    case EntryStep::Copying: return "Copying";
    case EntryStep::FixingAspectRatio: return "FixingAspectRatio";
    case EntryStep::Verifying: return "Verifying";
    case EntryStep::Demultiplexing: return "Demultiplexing";
  }
  // With no default case above, a compiler can warn when a new step is left out of the switch.
  return "?";
}

const char* RefusalName(Refusal::Kind kind) {
  switch (kind) {
    case Refusal::Kind::NothingToCopy: return "NothingToCopy";
    case Refusal::Kind::NothingChecked: return "NothingChecked";
    case Refusal::Kind::NoDestination: return "NoDestination";
    case Refusal::Kind::DestinationMissing: return "DestinationMissing";
    case Refusal::Kind::NotEnoughSpace: return "NotEnoughSpace";
    case Refusal::Kind::DestinationOnCard: return "DestinationOnCard";
    case Refusal::Kind::DestinationBusy: return "DestinationBusy";
    case Refusal::Kind::BadFolderPattern: return "BadFolderPattern";
  }
  return "?";
}

// Takes mutex_, which is not recursive, so a caller must not hold it already.
void RecordingEvents::Record(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(line));
}

// Records the status, then runs the actions waiting for it, outside the lock: an action may
// look at the record.
void RecordingEvents::Status(int entry, const std::string& status) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_.emplace_back(entry, status);
    for (auto it = statusActions_.begin(); it != statusActions_.end();) {
      if (it->first == std::make_pair(entry, status)) {
        // The action is moved out and erased, so it runs once even if the status comes again.
        // Several actions for one status run in the order they were added.
        due.push_back(std::move(it->second));
        it = statusActions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& action : due) action();
}

void RecordingEvents::JobRefused(const Refusal& refusal) {
  {
    // Stored before the line is recorded, so a test that sees the line also finds the refusal.
    std::lock_guard<std::mutex> lock(mutex_);
    refusals_.push_back(refusal);
  }
  Record(std::string("JobRefused ") + RefusalName(refusal.kind));
}

void RecordingEvents::JobStarted() { Record("JobStarted"); }

OverwriteAnswer RecordingEvents::AskOverwrite() {
  // Has to come before the lock below, because Record takes the same mutex.
  Record("AskOverwrite");
  std::lock_guard<std::mutex> lock(mutex_);
  ++questions_;
  // With no answer queued the overwrite is declined, but the question has already been counted.
  if (answers_.empty()) return OverwriteAnswer::Decline;
  const OverwriteAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingEvents::StepStarted(int entry, EntryStep step) {
  Record("StepStarted " + std::to_string(entry) + " " + StepName(step));
  Status(entry, StepName(step));
}

void RecordingEvents::EntryTypeChanged(int entry, const FileEntry& now) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    typeChanges_.emplace_back(entry, now);
  }
  Record("EntryTypeChanged " + std::to_string(entry) + " " + FileTypeText(now));
}

void RecordingEvents::Progress(int percent) {
  Record("Progress " + std::to_string(percent));
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    percents_.push_back(percent);
    for (auto it = progressActions_.begin(); it != progressActions_.end();) {
      // The match is exact: an action waiting for 50 does not run when the reports go from 49 to
      // 51.
      if (it->first == percent) {
        due.push_back(std::move(it->second));
        it = progressActions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& action : due) action();
}

void RecordingEvents::EntryFinished(int entry, EntryStatus status, const std::string& reason) {
  const std::string name = status == EntryStatus::Done ? "Done" : "Failed";
  // An empty reason adds no trailing space, so the line is just "EntryFinished 2 Done".
  Record("EntryFinished " + std::to_string(entry) + " " + name +
         (reason.empty() ? std::string() : " " + reason));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (status == EntryStatus::Failed) reasons_.emplace_back(entry, reason);
  }
  // Comes last so that an action waiting for "Failed" can already read the reason through
  // FailureReason.
  Status(entry, name);
}

void RecordingEvents::JobEnded(const CopyJobSummary& summary) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    summaries_.push_back(summary);
  }
  Record("JobEnded");
}

void RecordingEvents::EntryRenamed(int entry, const std::string& name) {
  Record("EntryRenamed " + std::to_string(entry) + " " + name);
}

// Adds to the same queue as QueueOverwriteAnswers. Answers are used up in the order queued, one
// per question, whichever method added them.
void RecordingEvents::QueueAnswers(std::vector<bool> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (bool yes : answers) {
    answers_.push_back(yes ? OverwriteAnswer::Replace : OverwriteAnswer::Decline);
  }
}

void RecordingEvents::QueueOverwriteAnswers(std::vector<OverwriteAnswer> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

// A status reported before this call does not trigger the action; it waits for the next matching
// one.
void RecordingEvents::OnStatus(int entry, const std::string& status, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  statusActions_.emplace_back(std::make_pair(entry, status), std::move(action));
}

void RecordingEvents::OnProgress(int percent, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  progressActions_.emplace_back(percent, std::move(action));
}

std::vector<std::string> RecordingEvents::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<std::string> RecordingEvents::EventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  // Events() locks and returns a copy, so this method must not take the lock itself.
  for (const std::string& line : Events()) {
    // Matches at the start of the line only. The prefix "Progress 1" also finds "Progress 10", and
    // "StepStarted 1" finds entry 10 unless a space follows the number.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

std::vector<std::string> RecordingEvents::Statuses(int entry) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> found;
  for (const auto& [at, status] : statuses_) {
    if (at == entry) found.push_back(status);
  }
  return found;
}

std::string RecordingEvents::FailureReason(int entry) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string found;
  for (const auto& [at, reason] : reasons_) {
    // No early exit, so the latest reason wins when an entry failed more than once. The result is
    // empty for an entry with no recorded failure and for one that failed without a reason.
    if (at == entry) found = reason;
  }
  return found;
}

int RecordingEvents::Questions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return questions_;
}

std::vector<Refusal> RecordingEvents::Refusals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refusals_;
}

std::vector<CopyJobSummary> RecordingEvents::Summaries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return summaries_;
}

std::vector<std::pair<int, FileEntry>> RecordingEvents::TypeChanges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return typeChanges_;
}

std::vector<int> RecordingEvents::Percents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return percents_;
}

}  // namespace camdrop::test
