#include "copy/already_copied.h"

#include <optional>

#include "common/same_name.h"
#include "copy/card_sample.h"
#include "copy/destination_names.h"
#include "copy/file_times.h"
#include "platform/drives.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop {
namespace {

// The file name at the end of a recorded path: every file of an entry is in its folder.
std::string LastName(const std::string& path) {
  const char* separators = platform::kHasDriveLetters ? "\\/" : "/";
  const std::size_t at = path.find_last_of(separators);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The folder to ask the identity of: "/" is trimmed to nothing.
std::string IdentityPath(const std::string& folder, const std::string& destination) {
  return folder.empty() ? destination : folder;
}

// Whether file `f` of line `l` is there as it was written; asked of the disk once.
bool There(DestinationRecord& record, std::size_t l, std::size_t f) {
  signed char& known = record.there[l][f];
  if (known < 0) {
    const RecordedFile& file = record.lines[l].files[f];
    const std::optional<platform::FileState> state =
        platform::FileStateOf(platform::JoinPath(record.folder, LastName(file.path)));
    bool there = state && state->regular && state->length == file.size;
    // A line without identities can only say that a file of its name and length is there.
    if (there && file.identity) there = state->identity == *file.identity;
    known = there ? 1 : 0;
  }
  return known == 1;
}

// There, and known to be the very file the job left.
bool Proven(DestinationRecord& record, std::size_t l, std::size_t f) {
  return record.lines[l].files[f].identity && There(record, l, f);
}

std::string CopyName(const OffloadEntry& line) {
  return line.name.empty() ? LastName(line.files.front().path) : line.name;
}

// The card file as it is now, read only as far as the record needs it.
struct CardFile {
  const std::string& path;
  bool read = false;
  std::optional<std::uint64_t> size = {};
  platform::FileTimes times = {};
  bool timesRead = false;
  bool sampled = false;
  std::optional<ContentDigest> sample = {};

  bool SameAs(const OffloadEntry& line) {
    // Without a sample, another card's file of this name, length and time can't be told
    // from it.
    if (!line.sample) return false;
    if (!read) {
      read = true;
      size = platform::FileLength(path);
      timesRead = ReadFileTimes(path, times);
    }
    if (!size || *size != line.size || !timesRead || times.lastWrite != line.modified) {
      return false;
    }
    if (!sampled) {
      sampled = true;
      sample = CardSampleDigest(path, *size);
    }
    return sample && *sample == *line.sample;
  }
};

}  // namespace

DestinationRecord DestinationRecordOf(std::vector<OffloadEntry> record,
                                      const std::string& destination) {
  DestinationRecord of;
  of.folder = destination;
  const std::optional<platform::NodeIdentity> folder =
      platform::FolderIdentity(IdentityPath(of.folder, destination));
  if (!folder) return of;
  // Lines of one folder mostly share its path: each path is asked once.
  std::unordered_map<std::string, bool> pathLeadsHere;
  for (OffloadEntry& line : record) {
    bool here = false;
    if (line.folder) {
      here = *line.folder == *folder;
    } else {
      auto [known, fresh] = pathLeadsHere.try_emplace(line.destination, false);
      if (fresh) known->second = platform::FolderIdentity(line.destination) == folder;
      here = known->second;
    }
    if (!here) continue;
    of.byCard[NameKey(line.card)].push_back(of.lines.size());
    of.there.emplace_back(line.files.size(), static_cast<signed char>(-1));
    of.lines.push_back(std::move(line));
  }
  return of;
}

DestinationRecord ReadDestinationRecord(const std::string& recordPath,
                                        const std::string& destination) {
  const std::string& folder = destination;
  const std::optional<platform::NodeIdentity> identity =
      platform::FolderIdentity(IdentityPath(folder, destination));
  if (recordPath.empty() || !identity) return DestinationRecordOf({}, destination);
  return DestinationRecordOf(ReadOffloadRecordOf(recordPath, *identity), destination);
}

RecordedCopies FindRecordedCopies(const FileCatalogue& catalogue, DestinationRecord& record) {
  RecordedCopies found;
  const std::size_t n = catalogue.entries.size();
  found.alreadyCopied.assign(n, false);
  found.known.folder = record.folder;
  found.known.own.assign(n, std::string());
  if (record.lines.empty()) return found;
  for (std::size_t i = 0; i < n; ++i) {
    const FileEntry& entry = catalogue.entries[i];
    const std::string card = CardFileName(catalogue, entry);
    if (card.empty()) continue;
    // The card's names are FAT names: case does not tell two files apart there.
    auto lines = record.byCard.find(NameKey(card));
    if (lines == record.byCard.end()) continue;
    CardFile now{entry.sourcePath};
    std::optional<std::size_t> proven, present;
    for (std::size_t l : lines->second) {
      if (!now.SameAs(record.lines[l])) continue;
      bool all = true, any = false;
      for (std::size_t f = 0; f < record.lines[l].files.size(); ++f) {
        const bool there = Proven(record, l, f);
        all = all && there;
        any = any || there;
      }
      // The latest of each wins: a later copy of the same card file replaced or joined it.
      if (all) proven = l;
      if (any) present = l;
    }
    found.alreadyCopied[i] = proven.has_value();
    if (proven || present) found.known.own[i] = CopyName(record.lines[proven ? *proven : *present]);
  }

  std::vector<std::pair<std::size_t, std::size_t>> files;
  for (std::size_t l = 0; l < record.lines.size(); ++l) {
    for (std::size_t f = 0; f < record.lines[l].files.size(); ++f) {
      found.known.copies.push_back(LastName(record.lines[l].files[f].path));
      files.emplace_back(l, f);
    }
  }
  found.known.there = [&record, files = std::move(files)](std::size_t copy) {
    return There(record, files[copy].first, files[copy].second);
  };
  return found;
}

std::vector<bool> NameCopiesBesideRecord(FileCatalogue& catalogue, const CopyOptions& options,
                                         const std::string& recordPath, bool keepBoth) {
  AssignDestinationNames(catalogue, options);
  // The entries of each folder, in list order; folders in the order they first appear.
  std::vector<std::vector<std::size_t>> groups;
  std::unordered_map<std::string, std::size_t> groupOf;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    auto [at, fresh] = groupOf.try_emplace(NameKey(catalogue.entries[i].destFolder), groups.size());
    if (fresh) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  std::vector<bool> alreadyCopied(catalogue.entries.size(), false);
  for (const std::vector<std::size_t>& group : groups) {
    FileCatalogue folder;
    folder.cardRoots = catalogue.cardRoots;
    for (std::size_t i : group) folder.entries.push_back(catalogue.entries[i]);
    DestinationRecord record = ReadDestinationRecord(recordPath, folder.entries.front().destFolder);
    const RecordedCopies found = FindRecordedCopies(folder, record);
    if (keepBoth) {
      const bool demux = options.demux;
      MakeDestinationNamesUnique(folder, demux, found.known,
                                 [&folder, demux](std::size_t i, const std::string& name) {
                                   const FileEntry& entry = folder.entries[i];
                                   return entry.chosen && CopyNameTaken(entry, name, demux);
                                 });
    } else {
      MakeDestinationNamesUnique(folder, options.demux, found.known);
    }
    for (std::size_t k = 0; k < group.size(); ++k) {
      catalogue.entries[group[k]].destName = folder.entries[k].destName;
      alreadyCopied[group[k]] = found.alreadyCopied[k];
    }
  }
  return alreadyCopied;
}

std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const std::string& destination) {
  DestinationRecord record = ReadDestinationRecord(recordPath, destination);
  return FindRecordedCopies(catalogue, record).alreadyCopied;
}

}  // namespace camdrop

namespace camdrop {

std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const CopyOptions& options) {
  if (options.folderPattern.empty()) {
    return AlreadyCopiedFrom(catalogue, recordPath, options.destination);
  }
  // Which folder an entry's copy is in depends on its time: the names tell.
  FileCatalogue named = catalogue;
  return NameCopiesBesideRecord(named, options, recordPath);
}

}  // namespace camdrop
