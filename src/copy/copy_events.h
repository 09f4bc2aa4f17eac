// What the copy job tells whoever shows it, in its own terms: the job, its entries (by their
// index in the catalogue), their steps and ends. The main window turns these into its list,
// bar, controls and boxes; camdrop-cli into lines. Calls come from the job's thread, in the
// order things happen; a front end that must act on another thread waits until it has.
#pragma once

#include <string>
#include <vector>

#include "copy/job_checks.h"
#include "scan/file_catalogue.h"

namespace camdrop {

enum class EntryStep { Copying, FixingAspectRatio, Verifying, Demultiplexing };

enum class EntryStatus { Done, Failed };

// The answer to the question about files that have the copies' names already.
enum class OverwriteAnswer {
  Replace,   // the copies replace them all
  KeepBoth,  // each copy whose name is taken gets the next free one; nothing is replaced
  Decline,   // nothing is copied
};

struct FailedEntry {
  std::string name;    // the copy's file name
  std::string reason;  // one of common/failure_reason.h
};

// How a job ended, which decides what its end shows.
enum class JobEnd {
  Done,        // every entry ended Done
  Incomplete,  // some entries ended Failed
  Declined,    // No to the overwrite question: nothing was copied
  Cancelled,   // cancelRequested stopped the job
  Refused,     // a check before the job said no: nothing was written
};

struct CopyJobSummary {
  JobEnd end = JobEnd::Done;
  int entries = 0;                    // in the catalogue
  int done = 0;                       // entries that ended Done
  int failed = 0;                     // entries that ended Failed
  std::vector<FailedEntry> failures;  // one per failed entry, in list order
  bool ejectTried = false;            // the job asked for the cards' eject (all Done)
  std::string ejectFailure;           // with ejectTried: why a card is still in; empty: none
  bool unlocked = false;              // the destination's file system refused the folder's
                                      // lock: the job went on without it
  std::string record;                 // the offload record the Done entries go into; empty: none
  int unrecorded = 0;                 // Done entries that the record could not be made to prove
};

class CopyJobEvents {
 public:
  virtual ~CopyJobEvents() = default;

  // A check before the job said no; nothing follows.
  virtual void JobRefused(const Refusal& refusal) = 0;
  // The checks passed and the job holds its destination: until JobEnded, nothing may
  // change the options or the catalogue.
  virtual void JobStarted() = 0;
  // Files of the copies' names exist already: the answer decides what the job does.
  virtual OverwriteAnswer AskOverwrite() = 0;
  // After Keep Both, before any step: entry `entry`'s copy has the new name `name`, which the
  // names shown before the question no longer tell. Told only for entries whose name changed.
  virtual void EntryRenamed(int entry, const std::string& name) = 0;
  // Entry `entry` begins a step; the first one is always Copying.
  virtual void StepStarted(int entry, EntryStep step) = 0;
  // The copy of video `entry` has shown what the scan, which read only the start of the
  // video, could not tell: `now` is the entry as the copy found it, whose file type
  // (FileTypeText) differs from the one the list shows. Told once the copy has been read,
  // before the repair that its widescreen test calls for.
  virtual void EntryTypeChanged(int entry, const FileEntry& now) = 0;
  // The running step's progress in percent; 0 when a step starts and ends. Only changes
  // are told.
  virtual void Progress(int percent) = 0;
  // Entry `entry` ended; `reason` is set with Failed. An entry that a cancel stopped does
  // not end: it keeps its last step.
  virtual void EntryFinished(int entry, EntryStatus status, const std::string& reason) = 0;
  // The job is over, after JobStarted (declined and cancelled jobs too).
  virtual void JobEnded(const CopyJobSummary& summary) = 0;
};

}  // namespace camdrop
