/*
 * Matches catalogue entries against the offload record and flags those whose recorded copies are
 * still in the destination. Name and folder are compared first, then the card file's length and
 * last-write time, and last the lengths of the recorded copies. Contents and digests are not
 * compared.
 */
#include "copy/already_copied.h"

#include <cstdio>

#include "common/ascii_case.h"
#include "copy/destination_names.h"
#include "copy/file_times.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/full_path.h"

namespace camdrop {
namespace {

// Windows names files without regard to case; Linux byte for byte.
bool SameName(const std::string& a, const std::string& b) {
  if (!platform::kHasDriveLetters) return a == b;
  return EqualIgnoringCase(a, b);
}

bool StillThere(const OffloadEntry& recorded) {
  for (const RecordedFile& file : recorded.files) {
    // An empty FileLength result differs from every recorded size, so a file whose length can't be
    // read counts as gone.
    if (platform::FileLength(file.path) != file.size) return false;
  }
  return true;
}

}  // namespace

std::vector<bool> AlreadyCopied(const FileCatalogue& catalogue,
                                const std::vector<OffloadEntry>& record,
                                const std::string& destination) {
  std::vector<bool> copied(catalogue.entries.size(), false);
  if (record.empty()) return copied;
  // The copy job records its destination as a full path, so a relative one must be made full
  // before the two can match.
  const std::string folder = platform::FullPath(TrimmedDestination(destination));
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const FileEntry& entry = catalogue.entries[i];
    const std::string card = CardFileName(catalogue, entry);
    if (card.empty()) continue;
    std::optional<std::uint64_t> size;
    platform::FileTimes times;
    bool timesRead = false;
    for (const OffloadEntry& recorded : record) {
      // The card's names are FAT names: case does not tell two files apart there.
      if (!EqualIgnoringCase(recorded.card, card)) continue;
      if (!SameName(TrimmedDestination(recorded.destination), folder)) continue;
      // The card file is looked at only once a record entry matches by name and folder; what was
      // read then serves later record entries too.
      if (!size) size = platform::FileLength(entry.sourcePath);
      if (!timesRead) timesRead = ReadFileTimes(entry.sourcePath, times);
      if (!size || *size != recorded.size || !timesRead || times.lastWrite != recorded.modified) {
        continue;
      }
      // A record entry whose files are gone doesn't settle it: a later one for the same card file
      // may list copies that still exist.
      if (StillThere(recorded)) {
        copied[i] = true;
        break;
      }
    }
  }
  return copied;
}

std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const std::string& destination) {
  if (recordPath.empty()) return std::vector<bool>(catalogue.entries.size(), false);
  return AlreadyCopied(catalogue, ReadOffloadRecord(recordPath), destination);
}

}  // namespace camdrop
