/*
 * Turns the copy job's window calls into console output: rows live in a vector, texts set in the
 * status column become printed lines and progress steps, and the other calls are stored, answered
 * simply or ignored. Rows have to be inserted before StartJob, which sums their sizes for the
 * progress line. progressRow_ ties successive SetCell calls on one row together, so its file is
 * started once. ReportFailure only stores a reason, so it must come before the row's "Failed"
 * status, which prints it.
 */
#include "cli/console_window.h"

#include <thread>

#include "cli/file_facts.h"
#include "platform/platform.h"

namespace camdrop::cli {
namespace {

constexpr int kStatusColumn = 2;

// Message texts use CR LF line ends, as the window's boxes want them.
std::string ConsoleText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", and a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

// The boxes of the checks that come before a job: each one means nothing was written.
bool IsRefusal(const std::string& caption) {
  // The match is on the exact caption: a box with any other caption goes to the status output, and
  // quiet hides it.
  return caption == "Nothing to Copy" || caption == "Destination Folder" ||
         caption == "Not Enough Space";
}

}  // namespace

ConsoleWindow::ConsoleWindow(const ConsoleSettings& settings)
    : settings_(settings), progress_(settings.progress) {}

void ConsoleWindow::StartJob() {
  std::uint64_t bytes = 0;
  for (const Row& row : rows_) bytes += row.size;
  progress_.StartJob(static_cast<int>(rows_.size()), bytes);
}

void ConsoleWindow::SetCheck(int controlId, bool checked) { checks_[controlId] = checked; }
bool ConsoleWindow::IsChecked(int controlId) { return checks_[controlId]; }
void ConsoleWindow::SetText(int controlId, const std::string& text) { texts_[controlId] = text; }
std::string ConsoleWindow::GetText(int controlId) { return texts_[controlId]; }
void ConsoleWindow::Enable(int, bool) {}

void ConsoleWindow::SetProgress(int percent) { progress_.Show(percent); }

void ConsoleWindow::DeleteAllRows() {
  rows_.clear();
  progressRow_ = -1;
}

void ConsoleWindow::InsertColumn(int, const std::string&, int) {}

void ConsoleWindow::InsertRow(int row, const std::string& text) {
  // An index outside the list appends, since an iterator beyond the end would be undefined
  // behaviour.
  if (row < 0 || row > static_cast<int>(rows_.size())) row = static_cast<int>(rows_.size());
  // The size is taken once, here; an unknown length counts as 0 in the totals.
  rows_.insert(rows_.begin() + row, Row{text, FileLength(text).value_or(0), {}});
}

ConsoleWindow::Row* ConsoleWindow::RowAt(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

void ConsoleWindow::PrintLine(const std::string& line) {
  // Erased first, or the text would run into the progress line when both share a terminal.
  progress_.Clear();
  std::fprintf(settings_.out, "%s\n", line.c_str());
  std::fflush(settings_.out);
}

void ConsoleWindow::SetCell(int row, int column, const std::string& text) {
  if (column != kStatusColumn) return;
  Row* entry = RowAt(row);
  // A row that doesn't exist is named by its number and counts 0 bytes.
  const std::string file = entry != nullptr ? entry->file : std::to_string(row);
  if (text == "Done" || text == "Failed") {
    // A file that failed before its first step still counts to the job's total.
    if (row != progressRow_) progress_.StartFile(file, entry != nullptr ? entry->size : 0);
    progress_.FinishFile();
    if (text == "Done") {
      ++doneFiles_;
      doneBytes_ += entry != nullptr ? entry->size : 0;
    } else {
      ++failedFiles_;
    }
    progressRow_ = -1;
  } else {
    // A second step on the same row keeps its file and only changes the step shown.
    if (row != progressRow_) progress_.StartFile(file, entry != nullptr ? entry->size : 0);
    progressRow_ = row;
    progress_.StartStep(text);
  }
  if (text == "Failed") {
    bool known = entry != nullptr && !entry->failure.empty();
    PrintLine(file + ": Failed" + (known ? " (" + entry->failure + ")" : ""));
  } else if (!settings_.quiet) {
    PrintLine(file + ": " + text);
  }
}

void ConsoleWindow::ReportFailure(int row, const std::string& reason) {
  if (Row* entry = RowAt(row)) entry->failure = reason;
}

bool ConsoleWindow::AskYesNo(const std::string& caption, const std::string& text) {
  // Quiet hides the question only when a preset answer exists; one put to the user must be seen.
  bool show = !settings_.quiet || !settings_.answer;
  if (show) PrintLine(caption + ": " + ConsoleText(text));
  bool yes = false;
  if (settings_.answer) {
    yes = *settings_.answer;
  } else if (platform::IsTerminal(stdin)) {
    std::fprintf(settings_.out, "[y/N] ");
    std::fflush(settings_.out);
    char line[64] = {};
    // End of input leaves the answer at No, as does an empty line.
    if (std::fgets(line, sizeof line, stdin) != nullptr) yes = line[0] == 'y' || line[0] == 'Y';
  }
  if (show) PrintLine(yes ? "Yes" : "No");
  return yes;
}

void ConsoleWindow::ShowMessage(const std::string& caption, const std::string& text) {
  progress_.Clear();
  if (IsRefusal(caption)) {
    std::fprintf(settings_.errors, "%s\n", ConsoleText(text).c_str());
    std::fflush(settings_.errors);
  } else if (!settings_.quiet) {
    PrintLine(caption + ": " + ConsoleText(text));
  }
}

void ConsoleWindow::AddTooltip(int, const char*) {}

std::optional<std::string> ConsoleWindow::BrowseForFolder(const std::string&) {
  return std::nullopt;
}

void ConsoleWindow::RunScanWindow(const std::function<void()>& scan,
                                  const std::atomic<int>&) {
  // The scan runs on the calling thread and is over on return, so its counter needs no watching.
  scan();
}

void ConsoleWindow::Quit() {}

void ConsoleWindow::ServeEvents(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace camdrop::cli
