// The copy job shown in the main window: its status column, a file type that a copy
// settles, bar 1005, the controls it turns off while it runs, and its boxes, all through
// the Window port.
#pragma once

#include <vector>

#include "app/window.h"
#include "copy/copy_events.h"
#include "copy/copy_options.h"

namespace camdrop {

class JobWindow final : public CopyJobEvents {
 public:
  // `options`: the job's, which say whether 1015 goes back on with the others.
  JobWindow(Window& window, const CopyOptions& options) : window_(window), options_(options) {}

  // Marks in `rows` (one flag per list row) each row whose status the job changes. The
  // vector must keep its size while the job runs.
  void NoteChangedRows(std::vector<bool>* rows) { changedRows_ = rows; }

  void JobRefused(const Refusal& refusal) override;
  void JobStarted() override;
  OverwriteAnswer AskOverwrite() override;
  // The list shows the card's paths, not the copies' names: nothing there changes. The
  // boxes at the job's end take the new names from the job.
  void EntryRenamed(int /*entry*/, const std::string& /*name*/) override {}
  void StepStarted(int entry, EntryStep step) override;
  void EntryTypeChanged(int entry, const FileEntry& now) override;
  void Progress(int percent) override;
  void EntryFinished(int entry, EntryStatus status, const std::string& reason) override;
  void JobEnded(const CopyJobSummary& summary) override;
  // The job stopped on an error it could not tell (it threw): the controls go back on as
  // after its end, without a box of its own.
  void JobStopped() { EnableCopyControls(true); }

 private:
  void EnableCopyControls(bool enabled);
  void NoteChanged(int entry);

  Window& window_;
  CopyOptions options_;
  std::vector<bool>* changedRows_ = nullptr;
};

}  // namespace camdrop
