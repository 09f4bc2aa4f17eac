#include "copy/copy_worker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/options.h"
#include "aspect/aspect_patch.h"
#include "common/failure_reason.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "copy/file_copy.h"
#include "copy/file_times.h"
#include "copy/job_checks.h"
#include "copy/read_back.h"
#include "copy/unique_names.h"
#include "demux/demultiplexer.h"
#include "platform/file_create.h"
#include "platform/folder_lock.h"
#include "platform/platform.h"

namespace camdrop {

namespace {

constexpr int kStatusColumn = 2;

constexpr const char* kOverwriteText =
    "Files with the same name already exist\r\nin the destination folder.\r\n\r\n"
    "Would you like to overwrite?";
constexpr const char* kSuccessText =
    "Files have been copied successfully.\r\n\r\n"
    "The original files are still on your camcorder\r\n"
    "for you to delete via the camcorder menus.";

constexpr std::size_t kReasonLines = 5;

// The count, then up to five "NAME: reason" lines and how many more failed.
std::string IncompleteText(const std::vector<FailedEntry>& failures, int total) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%d of %d files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
                "Keep the original files on your camcorder until they have been copied.",
                static_cast<int>(failures.size()), total);
  std::string box = text;
  if (failures.empty()) return box;
  box += "\r\n";
  for (std::size_t i = 0; i < failures.size() && i < kReasonLines; ++i) {
    box += "\r\n" + failures[i].name + ": " + failures[i].reason;
  }
  if (failures.size() > kReasonLines) {
    box += "\r\nand " + std::to_string(failures.size() - kReasonLines) + " more";
  }
  return box;
}

// The Copy, Browse and Rescan buttons and every option checkbox; 1015 only goes with Demux.
void EnableCopyControls(Window& window, bool enabled) {
  window.Enable(IDC_COPY, enabled);
  window.Enable(IDC_BROWSE, enabled);
  window.Enable(IDC_RESCAN, enabled);
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type != OptionType::OptionInteger) continue;
    bool enable = enabled && (row->controlId != IDC_KEEP_ORIGINAL || Demux != 0);
    window.Enable(row->controlId, enable);
  }
}

constexpr const char* kFolderBusyText =
    "Camdrop is already copying into this folder.\r\n\r\n"
    "Wait until that copy has finished, or choose another folder.";

// Which copies would replace a file, entry by entry. A left-over partial copy is not a
// copy: it is replaced without a question.
std::vector<bool> CopiesThatExist(const FileCatalogue& catalogue) {
  std::vector<bool> exist;
  for (const FileEntry& entry : catalogue.entries) {
    const std::string path = CopyPath(entry);
    exist.push_back(platform::NameExists(path));
  }
  return exist;
}

bool AnyCopyExists(const FileCatalogue& catalogue, const std::vector<bool>& copiesExist) {
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    if (copiesExist[i]) return true;
    const FileEntry& entry = catalogue.entries[i];
    // Stream files of an earlier video of this name would be replaced too.
    if (!entry.isImage && Demux != 0 && !ExistingStreamFiles(CopyPath(entry)).empty()) {
      return true;
    }
  }
  return false;
}

// Releases the destination when the job ends, however it ends.
struct HeldFolder {
  platform::FolderLock lock;
  ~HeldFolder() { platform::UnlockFolder(lock); }
};

enum class EntryResult { Done, Failed, Cancelled };

struct EntryOutcome {
  EntryResult result = EntryResult::Failed;
  const char* reason = nullptr;  // with Failed
};

EntryOutcome Failed(const char* why) { return EntryOutcome{EntryResult::Failed, why}; }
constexpr EntryOutcome kCancelled{EntryResult::Cancelled};

// Windows names files without regard to case, so there the copy "X.MPG" is also the
// stream file name "X.mpg".
bool SamePath(const std::string& a, const std::string& b) {
  if (!platform::kHasDriveLetters) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The files of an earlier set of this name that the run did not write again go, so that no
// old stream sits beside the new ones. False when one of them is still there.
bool RemoveEarlierStreams(const std::vector<std::string>& written,
                          const std::vector<std::string>& earlier, const std::string& copy) {
  bool removed = true;
  for (const std::string& old : earlier) {
    if (std::find(written.begin(), written.end(), old) == written.end() && !SamePath(old, copy)) {
      if (!platform::RemoveIfPresent(old)) removed = false;
    }
  }
  return removed;
}

// The card file's times, for the files of an entry with PreserveTime on; none without.
std::optional<platform::FileTimes> TimesToCarry(const FileEntry& entry) {
  platform::FileTimes times;
  if (PreserveTime == 0 || !ReadFileTimes(entry.sourcePath, times)) return std::nullopt;
  return times;
}

// Reads a flushed file back from the disk and compares it with what it should hold.
EntryOutcome ReadBack(const std::string& path, const ExpectedContent& expected,
                      const ProgressCallback& progress, const CancelFlag& cancel) {
  switch (ReadBackAndCompare(path, expected, progress, &cancel)) {
    case ReadBackResult::Same: return EntryOutcome{EntryResult::Done};
    case ReadBackResult::Cancelled: return kCancelled;
    case ReadBackResult::Differs: return Failed(reason::kDiffers);
    case ReadBackResult::Unreadable: break;
  }
  // The copy was written, so it is the disk that failed it.
  return Failed(reason::kUnwritable);
}

// Splits the final copy at `path`. Its stream files are final and flushed before the copy
// may go; a failed or cancelled run keeps the copy, the only whole form of the recording.
EntryOutcome DemultiplexCopy(Window& window, int row, const std::string& path,
                             const platform::FileTimes* times, const ProgressCallback& progress,
                             const CancelFlag& cancel) {
  const std::vector<std::string> earlier = ExistingStreamFiles(path);
  // The stream files get the card's times and are read back from the disk before they get
  // their names.
  auto readBack = [&](const std::vector<WrittenStream>& files) -> const char* {
    window.SetCell(row, kStatusColumn, "Verifying");
    for (const WrittenStream& file : files) {
      if (times != nullptr) {
        if (!platform::WriteTimes(file.path, *times)) return reason::kUnwritable;
        platform::IoFault flushed = platform::SyncPath(file.path);
        if (flushed == platform::IoFault::DiskFull) return reason::kDiskFull;
        if (flushed != platform::IoFault::None) return reason::kUnwritable;
      }
      EntryOutcome verified = ReadBack(file.path, {file.size, file.digest, {}}, progress, cancel);
      // Cancelled too: what was not read back must not get its name.
      if (verified.result != EntryResult::Done) {
        return verified.reason != nullptr ? verified.reason : reason::kUnwritable;
      }
    }
    return nullptr;
  };
  DemuxResult result;
  try {
    // No messages: the row's status tells what happens, and camdrop-cli's status lines
    // stay one per change.
    result = Demultiplex(path, progress, &cancel, nullptr, readBack);
  } catch (const DemuxError& error) {
    progress(0);
    if (IsCancelled(&cancel)) return kCancelled;
    return Failed(error.reason());
  }
  if (IsCancelled(&cancel)) return kCancelled;
  if (result.files.empty()) return Failed(reason::kNoStreams);
  // The stream files are final and flushed, folder entries too, once Demultiplex returns.
  // The row is Done only once no earlier stream sits beside them, on the disk too.
  if (!RemoveEarlierStreams(result.files, earlier, path)) return Failed(reason::kEarlierStays);
  if (DemuxKeepOriginal == 0 && !platform::RemoveIfPresent(path)) {
    return Failed(reason::kCopyStays);
  }
  if (!platform::SyncFolder(platform::ParentFolder(path))) return Failed(reason::kUnwritable);
  return EntryOutcome{EntryResult::Done};
}

// The steps of one entry, in order. Any step that fails ends the entry: later steps would
// work on a copy that is missing or wrong. The copy keeps its temporary name until it is
// copied, repaired and flushed.
EntryOutcome CopyEntry(Window& window, const FileEntry& entry, int row, bool mayReplace,
                       const CancelFlag& cancel) {
  const ProgressCallback progress = [&window](int percent) { window.SetProgress(percent); };
  const std::string path = CopyPath(entry);

  window.SetCell(row, kStatusColumn, "Copying");
  CopyOutcome copied = CopyToPartial(entry.sourcePath, path, progress, &cancel);
  if (IsCancelled(&cancel)) {
    DiscardPartialCopy(path);
    return kCancelled;
  }
  if (copied.result != CopyResult::Copied) return Failed(copied.reason);

  std::vector<BytePatch> patches;
  if (!entry.isImage && entry.needsAspectFix) {
    window.SetCell(row, kStatusColumn, "Fixing Aspect Ratio");
    PatchOutcome patched = PatchSequenceHeaders(PartialCopyPath(path), progress, &cancel);
    if (IsCancelled(&cancel)) {
      DiscardPartialCopy(path);
      return kCancelled;
    }
    // A read error ends the search early: later headers would stay 4:3 in a "Done" copy.
    if (!patched.opened || patched.readFailed || patched.writeFailed ||
        patched.headersWritten == 0) {
      DiscardPartialCopy(path);
      const char* why = !patched.opened || patched.writeFailed ? reason::kUnwritable
                        : patched.readFailed                     ? reason::kUnreadable
                                                                 : reason::kNoStreams;
      return Failed(why);
    }
    patches = std::move(patched.patches);
  }
  // The copy, with the repair's bytes in place, must be on the disk as it was read from
  // the card before it gets its name.
  window.SetCell(row, kStatusColumn, "Verifying");
  const ExpectedContent expected{copied.bytes, copied.digest, patches};
  EntryOutcome verified = ReadBack(PartialCopyPath(path), expected, progress, cancel);
  if (IsCancelled(&cancel)) verified = kCancelled;
  if (verified.result != EntryResult::Done) {
    DiscardPartialCopy(path);
    return verified;
  }
  const std::optional<platform::FileTimes> times = TimesToCarry(entry);
  const platform::FileTimes* carried = times ? &*times : nullptr;
  CopyOutcome finished = FinishPartialCopy(path, FinalName{mayReplace, carried});
  if (finished.result != CopyResult::Copied) return Failed(finished.reason);

  if (!entry.isImage && Demux != 0) {
    window.SetCell(row, kStatusColumn, "Demultiplexing");
    EntryOutcome split = DemultiplexCopy(window, row, path, carried, progress, cancel);
    if (split.result != EntryResult::Done) return split;
  }
  if (IsCancelled(&cancel)) return kCancelled;
  window.SetCell(row, kStatusColumn, "Done");
  return EntryOutcome{EntryResult::Done};
}

}  // namespace

CopyJobSummary CopyWorker(Window& window, FileCatalogue& catalogue, AppFlags& flags) {
  CopyJobSummary summary;
  // Nothing is asked, written or shown in the list before these pass.
  if (std::optional<Refusal> refusal = CheckBeforeJob(catalogue)) {
    summary.refused = true;
    flags.copyInProgress = 0;
    window.ShowMessage(refusal->caption, refusal->text);
    return summary;
  }
  // Two jobs into one folder would name their copies alike and each replace the other's.
  HeldFolder folder;
  if (platform::LockFolder(Destination, folder.lock) == platform::LockResult::Busy) {
    summary.refused = true;
    flags.copyInProgress = 0;
    window.ShowMessage("Destination Folder", kFolderBusyText);
    return summary;
  }
  flags.copyInProgress = 1;
  EnableCopyControls(window, false);

  AssignDestinationNames(catalogue);
  MakeDestinationNamesUnique(catalogue);

  const std::vector<bool> copiesExist = CopiesThatExist(catalogue);
  if (AnyCopyExists(catalogue, copiesExist) &&
      !window.AskYesNo("Confirm Overwrite", kOverwriteText)) {
    summary.declined = true;
  } else {
    int row = 0;
    for (const FileEntry& entry : catalogue.entries) {
      if (IsCancelled(&flags.cancelRequested)) break;
      EntryOutcome outcome;
      try {
        outcome = CopyEntry(window, entry, row, copiesExist[static_cast<std::size_t>(row)],
                            flags.cancelRequested);
      } catch (const std::exception&) {
        // No memory or no thread for a step: this entry fails, the next may still work.
        DiscardPartialCopy(CopyPath(entry));
        window.SetProgress(0);
        outcome = Failed(reason::kUnwritable);
      }
      if (outcome.result == EntryResult::Cancelled) break;
      if (outcome.result == EntryResult::Done) ++summary.done;
      if (outcome.result == EntryResult::Failed) {
        const char* why = outcome.reason != nullptr ? outcome.reason : reason::kUnwritable;
        window.ReportFailure(row, why);
        window.SetCell(row, kStatusColumn, "Failed");
        summary.failures.push_back(FailedEntry{entry.destName, why});
        ++summary.failed;
      }
      ++row;
    }
  }
  summary.cancelled = IsCancelled(&flags.cancelRequested);

  EnableCopyControls(window, true);
  flags.copyInProgress = 0;

  if (!summary.declined && !summary.cancelled) {
    if (summary.failed == 0) {
      window.ShowMessage("Success", kSuccessText);
    } else {
      window.ShowMessage("Copy Incomplete",
                         IncompleteText(summary.failures,
                                        static_cast<int>(catalogue.entries.size())));
    }
  }
  return summary;
}

}  // namespace camdrop
