/*
 * Turns the events of a copy job into lines of console text, a progress line and running totals.
 * An event names its entry by number, which is looked up in the list of paths and sizes built at
 * construction. The first event of an entry moves the progress line to its file, and the entry's
 * end releases it again. Status lines go through one method that erases the progress line first,
 * so the two do not mix on a terminal. The totals count only entries that have ended, and the
 * command reads them for its summary after the job.
 */
#include "cli/console_job.h"

#include "app/job_texts.h"
#include "cli/file_facts.h"
#include "cli/user_message.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace camdrop::cli {

// The position in `files` becomes the entry number that later events use, so the order must be the
// catalogue's. Sizes are read once, here; a file whose length cannot be had counts as 0 bytes in
// the job's total.
ConsoleJob::ConsoleJob(const ConsoleSettings& settings, const std::vector<std::string>& files)
    : settings_(settings), progress_(settings.progress) {
  std::uint64_t bytes = 0;
  for (const std::string& path : files) {
    files_.push_back(File{path, platform::FileLength(path).value_or(0)});
    bytes += files_.back().size;
  }
  progress_.StartJob(static_cast<int>(files_.size()), bytes);
}

const ConsoleJob::File& ConsoleJob::FileAt(int entry) {
  if (entry < 0 || entry >= static_cast<int>(files_.size())) {
    unknown_.path = std::to_string(entry);
    return unknown_;
  }
  return files_[static_cast<std::size_t>(entry)];
}

namespace {

// The window's refusal, with the advice that a terminal user can follow: the window's
// buttons are the command's options here.
std::string TerminalRefusal(const Refusal& refusal) {
  const RefusalWords words = RefusalText(refusal);
  const char* advice = nullptr;
  switch (refusal.kind) {
    case Refusal::Kind::NothingToCopy:
      advice = "Connect the camcorder, or name its folder with --card.";
      break;
    case Refusal::Kind::NothingChecked:
      advice = "Name the files with --only, or leave --only out.";
      break;
    case Refusal::Kind::NoDestination: advice = "Name a folder with --to."; break;
    case Refusal::Kind::DestinationMissing: advice = "Name another folder with --to."; break;
    case Refusal::Kind::BadFolderPattern:
      advice =
          "Give another pattern with --folders (for example %Y-%m-%d), or change "
          "FolderPattern in the settings file.";
      break;
    // Kinds without advice of their own leave the pointer null, and the window's wording is used
    // below.
    default: break;
  }
  return OneLine(words.sentence + "\r\n\r\n" + (advice != nullptr ? advice : words.advice));
}

}  // namespace

void ConsoleJob::PrintLine(const std::string& line) {
  progress_.Clear();
  std::fprintf(settings_.out, "%s\n", line.c_str());
  std::fflush(settings_.out);
}

void ConsoleJob::JobRefused(const Refusal& refusal) {
  progress_.Clear();
  TellUser(TerminalRefusal(refusal), settings_.errors);
}

namespace {

const char* AnswerText(OverwriteAnswer answer) {
  switch (answer) {
    case OverwriteAnswer::Replace: return "Yes";
    case OverwriteAnswer::KeepBoth: return "Keep Both";
    case OverwriteAnswer::Decline: return "No";
  }
  return "No";
}

}  // namespace

OverwriteAnswer ConsoleJob::AskOverwrite() {
  const BoxText question = OverwriteQuestion();
  // The question is hidden only when --quiet comes with an answer given beforehand. Without one,
  // the user has to see what is being asked.
  bool show = !settings_.quiet || !settings_.answer;
  if (show) PrintLine(question.caption + ": " + OneLine(question.text));
  // Decline holds unless something below replaces it: input that is no terminal, end of input, an
  // empty line or any other letter all keep the existing files.
  OverwriteAnswer answer = OverwriteAnswer::Decline;
  if (settings_.answer) {
    answer = *settings_.answer;
  } else if (platform::IsTerminal(stdin)) {
    std::fprintf(settings_.out, "[y/N/k] (y: Yes, N: No, k: Keep Both) ");
    // The prompt has no line end, so without the flush it could stay in the buffer while the
    // program waits for input.
    std::fflush(settings_.out);
    char line[64] = {};
    if (std::fgets(line, sizeof line, stdin) != nullptr) {
      // Only the first character counts: "yes" replaces and "keep" keeps both, while a leading
      // space means No.
      if (line[0] == 'y' || line[0] == 'Y') answer = OverwriteAnswer::Replace;
      if (line[0] == 'k' || line[0] == 'K') answer = OverwriteAnswer::KeepBoth;
    }
  }
  if (show) PrintLine(AnswerText(answer));
  return answer;
}

void ConsoleJob::EntryRenamed(int entry, const std::string& name) {
  if (!settings_.quiet) PrintLine(FileAt(entry).path + ": Named " + name);
}

void ConsoleJob::StepStarted(int entry, EntryStep step) {
  const File& file = FileAt(entry);
  // An entry goes through several steps, but its file may be started only once in the progress.
  if (entry != progressEntry_) progress_.StartFile(file.path, file.size);
  progressEntry_ = entry;
  progress_.StartStep(StepText(step));
  if (!settings_.quiet) PrintLine(file.path + ": " + StepText(step));
}

void ConsoleJob::EntryTypeChanged(int entry, const FileEntry& now) {
  if (!settings_.quiet) PrintLine(FileAt(entry).path + ": " + FileTypeText(now));
}

void ConsoleJob::EntryFinished(int entry, EntryStatus status, const std::string& reason) {
  const File& file = FileAt(entry);
  // An entry that failed before its first step still counts to the job's total.
  if (entry != progressEntry_) progress_.StartFile(file.path, file.size);
  progress_.FinishFile();
  // No entry has the number -1, so the next event starts its file afresh.
  progressEntry_ = -1;
  if (status == EntryStatus::Done) {
    ++doneFiles_;
    doneBytes_ += file.size;
    if (!settings_.quiet) PrintLine(file.path + ": " + StatusText(status));
  } else {
    // Any status other than Done counts as failed, and its line is printed even with --quiet. The
    // reason is added in brackets only when there is one.
    ++failedFiles_;
    PrintLine(file.path + ": " + StatusText(status) + (reason.empty() ? "" : " (" + reason + ")"));
  }
}

void ConsoleJob::JobEnded(const CopyJobSummary& summary) {
  progress_.Clear();
  // Said even with --quiet, and after an interrupt for the copies done before it.
  const std::string record = RecordText(summary);
  // Any other end skips the closing lines and the eject message; the record text above is still
  // told.
  const bool ran = summary.end == JobEnd::Done || summary.end == JobEnd::Incomplete;
  if (ran && !settings_.quiet) {
    std::fputs(JobEndLines(summary).c_str(), settings_.out);
    std::fflush(settings_.out);
  }
  if (!record.empty()) TellUser(record, settings_.errors);
  if (!ran) return;
  if (!summary.ejectTried) return;
  // A card left in costs nothing copied: a message, not a failure.
  if (!summary.ejectFailure.empty()) {
    TellUser(EjectText(summary), settings_.errors);
  } else if (!settings_.quiet) {
    PrintLine(EjectText(summary));
  }
}

}  // namespace camdrop::cli
