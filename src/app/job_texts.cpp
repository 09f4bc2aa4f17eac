/*
 * Puts the refusals, progress and outcome of a copy job into words. Nothing is kept between calls:
 * the texts come from the arguments and fixed strings alone. A refusal goes through RefusalText,
 * and RefusalBox joins its parts into one box. A finished job's CopyJobSummary is told in three
 * forms: a message box, which also takes in the record and eject texts, lines of plain text, and a
 * one-line notice. The box and the lines both choose between success and incomplete by the
 * summary's end value, not by counting failures.
 */
#include "app/job_texts.h"

#include "copy/folder_pattern.h"

#include <cstdio>
#include <vector>

#include <fmt/format.h>

namespace camdrop {
namespace {

// Shared by the box and the plain lines, so both cut a long list of failures at the same place.
constexpr std::size_t kReasonLines = 5;

constexpr const char* kUnlockedNote =
    "The destination's disk did not let Camdrop lock the folder, so a copy into it from "
    "elsewhere at the same time was not kept out.";

// The count, then up to five "NAME: reason" lines and how many more failed.
std::string IncompleteText(const std::vector<FailedEntry>& failures, int total) {
  // The quoted "Failed" has to stay the word that StatusText returns, since it sends the user to
  // look for it.
  std::string box = fmt::format(
      "{} of {} files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
      "Keep the original files on your camcorder until they have been copied.",
      failures.size(), total);
  if (failures.empty()) return box;
  // Together with the break that starts each reason line, this leaves one blank line before the
  // list.
  box += "\r\n";
  for (std::size_t i = 0; i < failures.size() && i < kReasonLines; ++i) {
    box += "\r\n" + failures[i].name + ": " + failures[i].reason;
  }
  // With 7 failures, five are listed and this adds "and 2 more". The test also keeps the unsigned
  // subtraction from wrapping when there are fewer than five.
  if (failures.size() > kReasonLines) {
    box += fmt::format("\r\nand {} more", failures.size() - kReasonLines);
  }
  return box;
}

}  // namespace

const char* StepText(EntryStep step) {
  switch (step) {
    case EntryStep::Copying: return "Copying";
    case EntryStep::FixingAspectRatio: return "Fixing Aspect Ratio";
    case EntryStep::Verifying: return "Verifying";
    case EntryStep::Demultiplexing: return "Demultiplexing";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler can warn
  // when a new step has no text.
  return "";
}

// Any status other than Done reads "Failed", so this is meant for entries whose outcome is
// settled.
const char* StatusText(EntryStatus status) {
  return status == EntryStatus::Done ? "Done" : "Failed";
}

// Each answer is a caption, a sentence saying what is wrong and advice on what to do next. Callers
// get them apart, so they can lay them out their own way.
RefusalWords RefusalText(const Refusal& refusal) {
  using Kind = Refusal::Kind;
  switch (refusal.kind) {
    case Kind::NothingToCopy:
      return {"Nothing to Copy", "No camcorder files were found.",
              "Connect the camcorder and click Rescan."};
    case Kind::NothingChecked:
      return {"Nothing to Copy", "No file is checked.",
              "Check the files to copy in the list, or click Rescan."};
    case Kind::NoDestination:
      return {"Destination Folder", "No destination folder is chosen.",
              "Choose a folder with Browse."};
    case Kind::DestinationMissing:
      return {"Destination Folder",
              fmt::format("The destination folder \"{}\" does not exist.", refusal.folder),
              "Choose another folder with Browse."};
    case Kind::NotEnoughSpace:
      return {"Not Enough Space",
              fmt::format("The copies need {}, and the destination has {} free.",
                          ReadableSize(refusal.needed), ReadableSize(refusal.free)),
              "Free some space or choose another folder."};
    case Kind::DestinationOnCard:
      return {"Destination Folder", "The destination folder is on the camcorder's card.",
              "Choose a folder on your computer."};
    case Kind::DestinationBusy:
      return {"Destination Folder", "Camdrop is already copying into this folder.",
              "Wait until that copy has finished, or choose another folder."};
    case Kind::BadFolderPattern:
      // For this kind, the folder field holds the pattern rather than a path. The sentence is
      // empty if the check finds no problem in it.
      return {"Folder Pattern", FolderPatternProblem(refusal.folder).value_or(std::string()),
              "Change FolderPattern in the settings file (for example to %Y-%m-%d), or turn "
              "off Subfolder per Day."};
  }
  return {};
}

BoxText RefusalBox(const Refusal& refusal) {
  RefusalWords words = RefusalText(refusal);
  return {words.caption, words.sentence + "\r\n\r\n" + words.advice, MessageKind::JobRefused};
}

BoxText OverwriteQuestion() {
  // No message kind is given here, so the box keeps BoxText's default.
  return {"Confirm Overwrite",
          "Files with the same name already exist\r\nin the destination folder.\r\n\r\n"
          "Would you like to overwrite?"};
}

BoxText JobEndBox(const CopyJobSummary& summary) {
  const std::string record = RecordText(summary);
  // The blank line belongs to the record part, so a job with nothing to report leaves no gap at
  // the end.
  const std::string recordPart = record.empty() ? std::string() : "\r\n\r\n" + record;
  if (summary.end != JobEnd::Incomplete) {
    BoxText box{"Success",
                "Files have been copied successfully.\r\n\r\n"
                "The original files are still on your camcorder\r\n"
                "for you to delete via the camcorder menus." +
                    recordPart,
                MessageKind::JobDone};
    // The std::string is needed: a literal and a const char* can't be added to each other.
    if (summary.unlocked) box.text += std::string("\r\n\r\n") + kUnlockedNote;
    if (summary.ejectTried) box.text += "\r\n\r\n" + EjectText(summary);
    return box;
  }
  // The incomplete box says nothing about ejecting, even when it was tried.
  BoxText box{"Copy Incomplete", IncompleteText(summary.failures, summary.entries) + recordPart,
              MessageKind::JobIncomplete};
  if (summary.unlocked) box.text += std::string("\r\n\r\n") + kUnlockedNote;
  return box;
}

// Empty when every copy was noted. The wording follows the counts: with 3 done, none failed and 2
// unrecorded, it reads "The copies are complete, but Camdrop could not note 2 of them".
std::string RecordText(const CopyJobSummary& summary) {
  if (summary.unrecorded <= 0) return {};
  const std::string copies = summary.failed > 0  ? "The copies that say \"Done\" are"
                             : summary.done == 1 ? "The copy is"
                                                 : "The copies are";
  std::string which;
  // A number is given only when part of the copies went unrecorded; otherwise the pronoun alone
  // covers them all.
  if (summary.unrecorded < summary.done) {
    which = fmt::format("{} of them", summary.unrecorded);
  } else {
    which = summary.done == 1 ? "it" : "them";
  }
  return fmt::format(
      "{} complete, but Camdrop could not note {} in its offload record ({}): the next scan "
      "may show {} as new.",
      copies, which, summary.record, summary.done == 1 ? "it" : "them");
}

std::string EjectText(const CopyJobSummary& summary) {
  if (!summary.ejectTried) return {};
  // An empty failure text stands for a successful eject, which is why ejectTried has to be tested
  // first.
  if (summary.ejectFailure.empty()) return "You can now remove the card.";
  return "The card could not be ejected: " + summary.ejectFailure + ".";
}

// Uses bare "\n" where the boxes use "\r\n", and ends in a line break on both paths. The record
// and eject texts are not included, so a caller that wants them must ask RecordText and EjectText.
std::string JobEndLines(const CopyJobSummary& summary) {
  const std::string note = summary.unlocked ? std::string(kUnlockedNote) + "\n" : "";
  if (summary.end != JobEnd::Incomplete) {
    return "Success: files have been copied successfully. The original files are still on "
           "your camcorder for you to delete via the camcorder menus.\n" +
           note;
  }
  std::string lines = fmt::format(
      "Copy Incomplete: {} of {} files could not be copied; their status says \"Failed\". Keep "
      "the original files on your camcorder until they have been copied.\n",
      summary.failures.size(), summary.entries);
  for (std::size_t i = 0; i < summary.failures.size() && i < kReasonLines; ++i) {
    lines += fmt::format("  {}: {}\n", summary.failures[i].name, summary.failures[i].reason);
  }
  if (summary.failures.size() > kReasonLines) {
    lines += fmt::format("  and {} more\n", summary.failures.size() - kReasonLines);
  }
  return lines + note;
}

// Failures are mentioned only if there are some: 1 done and 2 failed gives "1 file copied and
// verified, 2 failed".
std::string JobEndNotice(const CopyJobSummary& summary) {
  std::string notice =
      fmt::format("{} {} copied and verified", summary.done, summary.done == 1 ? "file" : "files");
  if (summary.failed > 0) notice += fmt::format(", {} failed", summary.failed);
  return notice;
}

}  // namespace camdrop
