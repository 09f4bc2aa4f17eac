#include "copy/copy_worker.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "common/failure_reason.h"
#include "common/progress.h"
#include "common/same_name.h"
#include "common/step_result.h"
#include "copy/already_copied.h"
#include "copy/card_sample.h"
#include "copy/copy_folder.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "copy/eject_cards.h"
#include "copy/file_copy.h"
#include "copy/file_times.h"
#include "copy/job_checks.h"
#include "copy/offload_record.h"
#include "copy/read_back.h"
#include "demux/demultiplexer.h"
#include "platform/file_create.h"
#include "platform/file_identity.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/full_path.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"

namespace camdrop {

namespace {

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

// Stream files of an earlier video of a copy's name would be replaced too.
bool AnyCopyExists(const FileCatalogue& catalogue, const std::vector<bool>& copiesExist,
                   bool demux) {
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const FileEntry& entry = catalogue.entries[i];
    if (copiesExist[i] || CopyNameTaken(entry, entry.destName, demux)) return true;
  }
  return false;
}

// Releases the destination when the job ends, however it ends.
struct HeldFolder {
  platform::FolderLock lock;
  ~HeldFolder() { platform::UnlockFolder(lock); }
};

// What a Done entry left: its final files, and what was read from the card.
struct EntryCopy {
  std::vector<std::string> files;
  std::uint64_t bytes = 0;
  ContentDigest digest = {};
  std::optional<ContentDigest> sample;  // of the bytes copied, for the record
};

// The files of an earlier set of this name that the run did not write again go, so that no
// old stream sits beside the new ones. False when one of them is still there.
bool RemoveEarlierStreams(const std::vector<std::string>& written,
                          const std::vector<std::string>& earlier, const std::string& copy) {
  bool removed = true;
  for (const std::string& old : earlier) {
    // The copy "X.MPG" is also the stream file name "X.mpg".
    const auto same = [&old](const std::string& name) { return SameName(name, old); };
    if (std::none_of(written.begin(), written.end(), same) && !SameName(old, copy)) {
      if (!platform::RemoveIfPresent(old)) removed = false;
    }
  }
  return removed;
}

// The card file's times, for the files of an entry with preserveTime on; none without.
std::optional<platform::FileTimes> TimesToCarry(const FileEntry& entry,
                                                const CopyOptions& options) {
  platform::FileTimes times;
  if (!options.preserveTime || !ReadFileTimes(entry.sourcePath, times)) return std::nullopt;
  return times;
}

// One entry's way through the job: what it tells, with what options, stopped by what.
struct EntryRun {
  CopyJobEvents& events;
  const CopyOptions& options;
  const CancelFlag& cancel;
  int entry = 0;
  PercentSteps told;
  // False after Keep Both: the names were free of every file when the job gave them, so a
  // file there now is another program's and stays.
  bool replaceEarlier = true;

  void Step(EntryStep step) { events.StepStarted(entry, step); }
  // The copy's loops report every block; only whole-percent changes are told.
  ProgressCallback Progress() {
    return [this](int percent) {
      if (IsNewPercent(told, percent)) events.Progress(percent);
    };
  }
};

// Reads a flushed file back from the disk and compares it with what it should hold.
StepEnd ReadBack(const std::string& path, const ExpectedContent& expected,
                 const ProgressCallback& progress, const CancelFlag& cancel) {
  return ReadBackAndCompare(path, expected, progress, &cancel);
}

// Splits the final copy at `path`. Its stream files are final and flushed before the copy
// may go; a failed or cancelled run keeps the copy, the only whole form of the recording.
StepEnd DemultiplexCopy(EntryRun& run, const std::string& path, const platform::FileTimes* times,
                        std::vector<std::string>& left) {
  const ProgressCallback progress = run.Progress();
  const CancelFlag& cancel = run.cancel;
  const std::vector<std::string> earlier =
      run.replaceEarlier ? ExistingStreamFiles(path) : std::vector<std::string>{};
  // The stream files get the card's times and are read back from the disk before they get
  // their names.
  auto readBack = [&](const std::vector<WrittenStream>& files) -> const char* {
    run.Step(EntryStep::Verifying);
    for (const WrittenStream& file : files) {
      if (times != nullptr) {
        if (!platform::WriteTimes(file.path, *times)) return reason::kUnwritable;
        platform::IoFault flushed = platform::SyncPath(file.path);
        if (flushed == platform::IoFault::DiskFull) return reason::kDiskFull;
        if (flushed != platform::IoFault::None) return reason::kUnwritable;
      }
      const StepEnd verified = ReadBack(file.path, {file.size, file.digest, {}}, progress, cancel);
      // Cancelled too: what was not read back must not get its name.
      if (!verified.IsDone()) {
        return verified.reason != nullptr ? verified.reason : reason::kUnwritable;
      }
    }
    return nullptr;
  };
  // No messages: the row's status tells what happens, and camdrop-cli's status lines
  // stay one per change.
  DemuxTuning tuning;
  tuning.replaceEarlier = run.replaceEarlier;
  const DemuxResult result = Demultiplex(path, progress, &cancel, nullptr, readBack, tuning);
  if (result == StepStatus::Failed) {
    progress(0);
    if (IsCancelled(&cancel)) return StepCancelled();
    return StepFailed(result.reason);
  }
  if (IsCancelled(&cancel)) return StepCancelled();
  if (result.value.empty()) return StepFailed(reason::kNoStreams);
  // The stream files are final and flushed, folder entries too, once Demultiplex returns.
  // The row is Done only once no earlier stream sits beside them, on the disk too.
  if (!RemoveEarlierStreams(result.value, earlier, path)) return StepFailed(reason::kEarlierStays);
  if (!run.options.demuxKeepOriginal && !platform::RemoveIfPresent(path)) {
    return StepFailed(reason::kCopyStays);
  }
  if (!platform::SyncFolder(platform::ParentFolder(path))) return StepFailed(reason::kUnwritable);
  left = result.value;
  if (run.options.demuxKeepOriginal) left.insert(left.begin(), path);
  return StepDone();
}

// Takes the widescreen verdict of the whole copy in place of the scan's, which read only
// the start of the video; the row shows it when its file type changes.
void SettleAspect(EntryRun& run, FileEntry& entry, const WidescreenVerdict& verdict) {
  if (!verdict.settled) return;
  const std::string shown = FileTypeText(entry);
  entry.needsAspectFix = verdict.mislabelled;
  entry.says16By9 = verdict.says16By9;
  entry.aspectSettled = true;
  if (shown != FileTypeText(entry)) run.events.EntryTypeChanged(run.entry, entry);
}

// The steps of one entry, in order. Any step that fails ends the entry: later steps would
// work on a copy that is missing or wrong. The copy keeps its temporary name until it is
// copied, repaired and flushed.
StepResult<EntryCopy> CopyEntry(EntryRun& run, FileEntry& entry, bool mayReplace) {
  const ProgressCallback progress = run.Progress();
  const CancelFlag& cancel = run.cancel;
  const std::string path = CopyPath(entry);

  run.Step(EntryStep::Copying);
  // A day folder is made by the entry that goes into it first; one that can't be made
  // fails that entry alone.
  if (const char* why = MakeCopyFolder(run.options.destination, entry.destFolder)) {
    return {StepFailed(why)};
  }
  // A video that the scan could not settle is tested whole from the bytes the copy reads:
  // the card is read once.
  // The record's sample of the card file comes from the same bytes.
  const std::uint64_t length = platform::FileLength(entry.sourcePath).value_or(0);
  std::optional<WidescreenWatch> watch;
  CardSampler sampler(length);
  std::uint64_t seenBytes = 0;
  BlockWatch seen;
  if (!entry.isImage && !entry.aspectSettled) {
    watch.emplace(length);
    seen.space = [&watch](std::size_t size) { return watch->Space(size); };
  }
  seen.take = [&](std::span<const std::uint8_t> block) {
    sampler.Take(seenBytes, block);
    seenBytes += block.size();
    if (watch) watch->Take(block);
  };
  platform::TemporaryFile partial;  // removed on every way out before its move
  const StepResult<CopiedBytes> copied =
      CopyToPartial(entry.sourcePath, path, partial, progress, &cancel, seen);
  if (IsCancelled(&cancel)) {
    DiscardPartialCopy(partial);
    return {StepCancelled()};
  }
  if (!copied.IsDone()) return {copied};
  if (watch) SettleAspect(run, entry, watch->Finish());

  std::vector<BytePatch> patches;
  if (!entry.isImage && entry.needsAspectFix) {
    run.Step(EntryStep::FixingAspectRatio);
    StepResult<PatchedHeaders> patched = PatchSequenceHeaders(partial.path, progress, &cancel);
    if (IsCancelled(&cancel)) {
      DiscardPartialCopy(partial);
      return {StepCancelled()};
    }
    // A read error ends the search early: later headers would stay 4:3 in a "Done" copy.
    if (!patched.IsDone() || patched.value.headersWritten == 0) {
      DiscardPartialCopy(partial);
      return {StepFailed(patched.IsDone() ? reason::kNoStreams : patched.reason)};
    }
    patches = std::move(patched.value.patches);
  }
  // The copy, with the repair's bytes in place, must be on the disk as it was read from
  // the card before it gets its name.
  run.Step(EntryStep::Verifying);
  const ExpectedContent expected{copied.value.bytes, copied.value.digest, patches};
  StepEnd verified = ReadBack(partial.path, expected, progress, cancel);
  if (IsCancelled(&cancel)) verified = StepCancelled();
  if (!verified.IsDone()) {
    DiscardPartialCopy(partial);
    return {verified};
  }
  const std::optional<platform::FileTimes> times = TimesToCarry(entry, run.options);
  const platform::FileTimes* carried = times ? &*times : nullptr;
  const StepEnd finished = FinishPartialCopy(partial, path, FinalName{mayReplace, carried});
  if (!finished.IsDone()) return {finished};

  StepResult<EntryCopy> done{StepDone()};
  done.value.files = {path};
  done.value.bytes = copied.value.bytes;
  done.value.digest = copied.value.digest;
  done.value.sample = sampler.Digest();
  if (!entry.isImage && run.options.demux) {
    run.Step(EntryStep::Demultiplexing);
    const StepEnd split = DemultiplexCopy(run, path, carried, done.value.files);
    if (!split.IsDone()) return {split};
  }
  if (IsCancelled(&cancel)) return {StepCancelled()};
  return done;
}

// What the record says of a card file, taken before its copy: the sample of the bytes
// copied stands for the file only if its length and time are the same once it is Done.
struct CardFacts {
  std::string card;  // the name within the card; empty: the entry can't be remembered
  platform::FileTimes times;
  std::optional<std::uint64_t> size;
};

CardFacts FactsBeforeCopy(const FileCatalogue& catalogue, const FileEntry& entry,
                          const CopyOptions& options) {
  CardFacts facts;
  if (options.offloadRecord.empty()) return facts;
  facts.card = CardFileName(catalogue, entry);
  facts.size = platform::FileLength(entry.sourcePath);
  if (facts.card.empty() || !facts.size || !ReadFileTimes(entry.sourcePath, facts.times)) {
    facts.card.clear();
  }
  return facts;
}

// Adds a Done entry to the user's offload record. A record that can't be written costs
// only the memory of this entry: the copy is done all the same. False when the record
// does not have a line that proves the copy (the job's end says so).
bool Remember(const FileEntry& entry, const CopyOptions& options, const CardFacts& before,
              const EntryCopy& done) {
  if (before.card.empty()) return false;
  OffloadEntry remembered;
  remembered.card = before.card;
  remembered.size = done.bytes;
  remembered.modified = before.times.lastWrite;
  remembered.digest = done.digest;
  // A card file that changed during its copy: the sample of the bytes copied is not its.
  platform::FileTimes after;
  if (before.size == done.bytes && ReadFileTimes(entry.sourcePath, after) &&
      after.lastWrite == before.times.lastWrite &&
      platform::FileLength(entry.sourcePath) == done.bytes) {
    remembered.sample = done.sample;
  }
  // Full paths: a relative destination would name another folder from elsewhere.
  // The copy's own folder, a day folder with a folder pattern: that is where a later job
  // looks for its copies.
  remembered.destination = platform::FullPath(entry.destFolder);
  remembered.folder = platform::FolderIdentity(entry.destFolder);
  remembered.name = entry.destName;
  bool proves = remembered.sample && remembered.folder;
  for (const std::string& file : done.files) {
    std::optional<platform::FileState> state = platform::FileStateOf(file);
    if (!state || !state->regular) return false;
    RecordedFile recorded{platform::FullPath(file), state->length, state->identity};
    remembered.files.push_back(std::move(recorded));
  }
  return AppendToOffloadRecord(options.offloadRecord, remembered) && proves;
}

// The entries in list order, until a cancel; fills the summary's counts.
void CopyEntries(CopyJobEvents& events, FileCatalogue& catalogue, const CopyOptions& options,
                 const std::vector<bool>& copiesExist, bool replaceEarlier,
                 const CancelFlag& cancel, CopyJobSummary& summary) {
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    if (IsCancelled(&cancel)) break;
    FileEntry& entry = catalogue.entries[i];
    EntryRun run{events, options, cancel, static_cast<int>(i), {}, replaceEarlier};
    const CardFacts before = FactsBeforeCopy(catalogue, entry, options);
    StepResult<EntryCopy> outcome;
    try {
      outcome = CopyEntry(run, entry, copiesExist[i]);
    } catch (const std::exception&) {
      // No memory or no thread for a step: this entry fails, the next may still work. Its
      // temporaries went with the step.
      events.Progress(0);
      outcome = {StepFailed(reason::kUnwritable)};
    }
    if (outcome == StepStatus::Cancelled) break;
    if (outcome.IsDone()) {
      if (!options.offloadRecord.empty() && !Remember(entry, options, before, outcome.value)) {
        ++summary.unrecorded;
      }
      ++summary.done;
      events.EntryFinished(run.entry, EntryStatus::Done, {});
    } else {
      const char* why = outcome.reason != nullptr ? outcome.reason : reason::kUnwritable;
      summary.failures.push_back(FailedEntry{entry.destName, why});
      ++summary.failed;
      events.EntryFinished(run.entry, EntryStatus::Failed, why);
    }
  }
}

// The events of a job on the chosen entries, told with the entries' rows in the whole
// catalogue, whose entries take the types that the copies found.
class ChosenRows final : public CopyJobEvents {
 public:
  ChosenRows(CopyJobEvents& events, std::vector<int> rows, FileCatalogue& whole)
      : events_(events), rows_(std::move(rows)), whole_(whole) {}

  void JobRefused(const Refusal& refusal) override { events_.JobRefused(refusal); }
  void JobStarted() override { events_.JobStarted(); }
  OverwriteAnswer AskOverwrite() override { return events_.AskOverwrite(); }
  void EntryRenamed(int entry, const std::string& name) override {
    events_.EntryRenamed(Row(entry), name);
  }
  void StepStarted(int entry, EntryStep step) override { events_.StepStarted(Row(entry), step); }
  void EntryTypeChanged(int entry, const FileEntry& now) override {
    FileEntry& listed = whole_.entries[static_cast<std::size_t>(Row(entry))];
    listed.needsAspectFix = now.needsAspectFix;
    listed.says16By9 = now.says16By9;
    listed.aspectSettled = now.aspectSettled;
    events_.EntryTypeChanged(Row(entry), listed);
  }
  void Progress(int percent) override { events_.Progress(percent); }
  void EntryFinished(int entry, EntryStatus status, const std::string& reason) override {
    events_.EntryFinished(Row(entry), status, reason);
  }
  void JobEnded(const CopyJobSummary& summary) override { events_.JobEnded(summary); }

 private:
  int Row(int entry) const { return rows_[static_cast<std::size_t>(entry)]; }

  CopyJobEvents& events_;
  std::vector<int> rows_;
  FileCatalogue& whole_;
};

CopyJobSummary CopyChosen(CopyJobEvents& events, FileCatalogue& catalogue,
                          const CopyOptions& options, AppFlags& flags, bool anyListed,
                          const std::function<void(bool keepBoth)>& name) {
  CopyJobSummary summary;
  summary.entries = static_cast<int>(catalogue.entries.size());
  summary.record = options.offloadRecord;
  // Nothing is asked, written or shown in the list before these pass.
  std::optional<Refusal> refusal = catalogue.entries.empty() && anyListed
                                       ? Refusal{Refusal::Kind::NothingChecked}
                                       : CheckBeforeJob(catalogue, options);
  // Two jobs into one folder would name their copies alike and race for the names. A file
  // system that refuses the lock (some network shares) still takes the copies: each job's
  // temporaries are its own and each move looks at the name first. The job goes on and says
  // that the folder was not locked.
  HeldFolder folder;
  if (!refusal) {
    const platform::LockResult locked = platform::LockFolder(options.destination, folder.lock);
    if (locked == platform::LockResult::Busy) refusal = Refusal{Refusal::Kind::DestinationBusy};
    summary.unlocked = locked == platform::LockResult::Unsupported;
  }
  if (refusal) {
    summary.end = JobEnd::Refused;
    flags.copyInProgress = 0;
    events.JobRefused(*refusal);
    return summary;
  }
  flags.copyInProgress = 1;
  events.JobStarted();

  // Under the destination's lock, so that what the record and the folder show stays so.
  name(false);
  std::vector<bool> copiesExist = CopiesThatExist(catalogue);
  OverwriteAnswer answer = OverwriteAnswer::Replace;
  if (AnyCopyExists(catalogue, copiesExist, options.demux)) answer = events.AskOverwrite();
  if (answer == OverwriteAnswer::KeepBoth) {
    // Still under the lock: the new names are free of every file there, and the moves
    // never replace, so one that another program takes meanwhile fails instead.
    std::vector<std::string> asked;
    for (const FileEntry& entry : catalogue.entries) asked.push_back(entry.destName);
    name(true);
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
      if (asked[i] != catalogue.entries[i].destName) {
        events.EntryRenamed(static_cast<int>(i), catalogue.entries[i].destName);
      }
    }
    copiesExist.assign(copiesExist.size(), false);
  }
  if (answer == OverwriteAnswer::Decline) {
    summary.end = JobEnd::Declined;
  } else {
    CopyEntries(events, catalogue, options, copiesExist, answer != OverwriteAnswer::KeepBoth,
                flags.cancelRequested, summary);
    summary.end = IsCancelled(&flags.cancelRequested) ? JobEnd::Cancelled
                  : summary.failed > 0                ? JobEnd::Incomplete
                                                      : JobEnd::Done;
  }
  // Still within the job: nothing may rescan or start another on the card while it goes.
  EjectCardsWhenDone(catalogue, options, summary);
  flags.copyInProgress = 0;
  events.JobEnded(summary);
  return summary;
}

}  // namespace

CopyJobSummary CopyWorker(CopyJobEvents& events, FileCatalogue& catalogue,
                          const CopyOptions& options, AppFlags& flags) {
  // The job sees the chosen entries alone: what is asked, counted and checked for room
  // concerns them only, and the entries left out keep their rows.
  FileCatalogue chosen;
  chosen.cardRoots = catalogue.cardRoots;
  std::vector<int> rows;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    if (!catalogue.entries[i].chosen) continue;
    chosen.entries.push_back(catalogue.entries[i]);
    rows.push_back(static_cast<int>(i));
  }
  ChosenRows told(events, rows, catalogue);
  return CopyChosen(told, chosen, options, flags, !catalogue.entries.empty(), [&](bool keepBoth) {
    // Every row is named, chosen or not, beside the copies that the record shows in the
    // destination: a new file never takes the name of another card file's copy, and an
    // entry copied before keeps its name. These are the names scan --names shows, and
    // with Keep Both those of scan --names --keep-both.
    NameCopiesBesideRecord(catalogue, options, options.offloadRecord, keepBoth);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const FileEntry& entry = catalogue.entries[static_cast<std::size_t>(rows[i])];
      chosen.entries[i].destFolder = entry.destFolder;
      chosen.entries[i].destName = entry.destName;
    }
  });
}

}  // namespace camdrop
