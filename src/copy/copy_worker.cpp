#include "copy/copy_worker.h"

#include <cstdio>
#include <string>

#include "app/control_ids.h"
#include "app/options.h"
#include "aspect/aspect_patch.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "copy/file_copy.h"
#include "copy/file_times.h"
#include "copy/unique_names.h"
#include "demux/demultiplexer.h"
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

std::string IncompleteText(int failed, int total) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%d of %d files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
                "Keep the original files on your camcorder until they have been copied.",
                failed, total);
  return text;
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

bool AnyCopyExists(const FileCatalogue& catalogue) {
  for (const FileEntry& entry : catalogue.entries) {
    if (platform::FileExists(CopyPath(entry))) return true;
  }
  return false;
}

enum class EntryResult { Done, Failed, Cancelled };

// The steps of one entry, in order. Any step that fails ends the entry: later steps would
// work on a copy that is missing or wrong.
EntryResult CopyEntry(Window& window, const FileEntry& entry, int row,
                      const CancelFlag& cancel) {
  const ProgressCallback progress = [&window](int percent) { window.SetProgress(percent); };
  const std::string path = CopyPath(entry);

  window.SetCell(row, kStatusColumn, "Copying");
  CopyResult copied = CopyFileWithProgress(entry.sourcePath, path, progress, &cancel);
  if (IsCancelled(&cancel)) return EntryResult::Cancelled;
  if (copied != CopyResult::Copied) return EntryResult::Failed;

  if (!entry.isImage) {
    bool patched = true;
    if (entry.needsAspectFix) {
      window.SetCell(row, kStatusColumn, "Fixing Aspect Ratio");
      patched = PatchAspectRatio(path, progress, &cancel);
    }
    if (IsCancelled(&cancel)) {
      platform::RemoveFile(path);
      return EntryResult::Cancelled;
    }
    // The unrepaired copy stays: it is still a complete copy of the recording.
    if (!patched) return EntryResult::Failed;
    if (Demux != 0) {
      window.SetCell(row, kStatusColumn, "Demultiplexing");
      try {
        Demultiplex(path, progress, &cancel);
      } catch (const DemuxError&) {
        // The copy may be the only readable form of the recording left: keep it.
        window.SetProgress(0);
        return EntryResult::Failed;
      }
      if (DemuxKeepOriginal == 0) platform::RemoveFile(path);
    }
  }
  if (PreserveTime != 0) CopyFileTimes(entry.sourcePath, path);
  if (IsCancelled(&cancel)) return EntryResult::Cancelled;
  window.SetCell(row, kStatusColumn, "Done");
  return EntryResult::Done;
}

}  // namespace

CopyJobSummary CopyWorker(Window& window, FileCatalogue& catalogue, AppFlags& flags) {
  CopyJobSummary summary;
  flags.copyInProgress = 1;
  EnableCopyControls(window, false);

  AssignDestinationNames(catalogue);
  MakeDestinationNamesUnique(catalogue);

  if (AnyCopyExists(catalogue) && !window.AskYesNo("Confirm Overwrite", kOverwriteText)) {
    summary.declined = true;
  } else {
    int row = 0;
    for (const FileEntry& entry : catalogue.entries) {
      if (IsCancelled(&flags.cancelRequested)) break;
      EntryResult result = CopyEntry(window, entry, row, flags.cancelRequested);
      if (result == EntryResult::Cancelled) break;
      if (result == EntryResult::Failed) {
        window.SetCell(row, kStatusColumn, "Failed");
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
                         IncompleteText(summary.failed,
                                        static_cast<int>(catalogue.entries.size())));
    }
  }
  return summary;
}

}  // namespace camdrop
