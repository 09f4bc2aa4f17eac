/*
 * Turns the copy job's events into calls on the Window port. The status column follows a row from
 * its steps to its result, while the option controls go off at the job's start and come back on at
 * its end. The rows touched are marked in a vector the main window lends, which reads it once the
 * job's thread has ended.
 */
#include "app/job_window.h"

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/job_texts.h"
#include "app/options.h"

namespace camdrop {
namespace {

// Must agree with the column order in list_cells.h, by which FillFileList inserts the columns.
constexpr int kTypeColumn = 1;
constexpr int kStatusColumn = 2;

}  // namespace

// The Copy, Browse and Rescan buttons and every option checkbox; 1015 only goes with Demux.
void JobWindow::EnableCopyControls(bool enabled) {
  window_.Enable(IDC_COPY, enabled);
  window_.Enable(IDC_BROWSE, enabled);
  window_.Enable(IDC_RESCAN, enabled);
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    // The destination's text row is skipped, so it can still be edited during a job; OnJobEnded
    // picks the new text up.
    if (row->type != OptionType::OptionInteger) continue;
    bool enable = enabled && (row->controlId != IDC_KEEP_ORIGINAL || options_.demux);
    window_.Enable(row->controlId, enable);
  }
}

void JobWindow::JobRefused(const Refusal& refusal) {
  BoxText box = RefusalBox(refusal);
  window_.ShowMessage(box.kind, box.caption, box.text);
}

void JobWindow::JobStarted() { EnableCopyControls(false); }

OverwriteAnswer JobWindow::AskOverwrite() {
  BoxText question = OverwriteQuestion();
  std::vector<std::string> buttons;
  for (const QuestionButton& button : kOverwriteButtons) buttons.emplace_back(button.text);
  const int chosen =
      window_.AskChoice(question.caption, question.text, buttons, kOverwriteEscapeButton);
  // Anything but a button (the box could not be shown) copies nothing.
  if (chosen < 0 || chosen >= static_cast<int>(buttons.size())) return OverwriteAnswer::Decline;
  // The buttons were added in table order, so the index fits both: 2 is KeepBoth.
  return kOverwriteButtons[chosen].answer;
}

// Without the mark, ShowRecordedStatuses would pass over a row that was not recorded before or
// after the job, and its "Failed" would stay.
void JobWindow::NoteChanged(int entry) {
  if (changedRows_ == nullptr || entry < 0) return;
  const auto row = static_cast<std::size_t>(entry);
  if (row < changedRows_->size()) (*changedRows_)[row] = true;
}

void JobWindow::StepStarted(int entry, EntryStep step) {
  NoteChanged(entry);
  window_.SetCell(entry, kStatusColumn, StepText(step));
}

void JobWindow::EntryTypeChanged(int entry, const FileEntry& now) {
  window_.SetCell(entry, kTypeColumn, FileTypeText(now));
  if (now.needsAspectFix) window_.SetText(IDC_NOTE, kAspectNote);
}

void JobWindow::Progress(int percent) { window_.SetProgress(percent); }

void JobWindow::EntryFinished(int entry, EntryStatus status, const std::string&) {
  NoteChanged(entry);
  window_.SetCell(entry, kStatusColumn, StatusText(status));
}

void JobWindow::JobEnded(const CopyJobSummary& summary) {
  // Before the return below, so that ends without a box give the controls back too.
  EnableCopyControls(true);
  if (summary.end != JobEnd::Done && summary.end != JobEnd::Incomplete) return;
  // Before the box, which waits for the user.
  window_.NotifyJobEnded(JobEndNotice(summary));
  BoxText box = JobEndBox(summary);
  window_.ShowMessage(box.kind, box.caption, box.text);
}

}  // namespace camdrop
