// Which entries of a scan the offload record shows as copied into a destination already,
// and which names there are its copies': the record is read once into an index of that
// folder's lines and trusted only as far as the disk still shows it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "copy/copy_options.h"
#include "copy/offload_record.h"
#include "copy/unique_names.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// The record's lines of one destination folder.
struct DestinationRecord {
  std::string folder;               // the destination, its trailing separators trimmed
  std::vector<OffloadEntry> lines;  // the lines of that folder, in the record's order
  // The card file's name within the card, in lower case -> its lines, in the record's order.
  std::unordered_map<std::string, std::vector<std::size_t>> byCard;
  // Per line and file, once asked: 1 when the file is there at its recorded length and, where
  // the line has it, identity; 0 when not.
  std::vector<std::vector<signed char>> there;
};

// The lines of `record` whose folder is `destination`: by the folder's identity, so that
// any spelling of its path (a link to it, "out//", a relative path) finds the same lines.
// A line without the folder's identity (version 1) is of the folder that its path leads to
// now. None when `destination` is no folder.
DestinationRecord DestinationRecordOf(std::vector<OffloadEntry> record,
                                      const std::string& destination);

// The same with the record read from `recordPath` (none when empty); lines of other
// folders are passed over unparsed where they can be.
DestinationRecord ReadDestinationRecord(const std::string& recordPath,
                                        const std::string& destination);

struct RecordedCopies {
  // Per entry: a line of the record names its card file (name within the card, length,
  // time and sample digest as they are now), and every file of that line is still there
  // as it was written. Lines of version 1 never prove it.
  std::vector<bool> alreadyCopied;
  // For the names: each entry's own copy (the latest line of its card file with a file
  // still there), and every file the folder's lines name. Asks `record`, which must
  // outlive it.
  KnownCopies known;
};

RecordedCopies FindRecordedCopies(const FileCatalogue& catalogue, DestinationRecord& record);

// The names a job gives (NameCopies), each folder's entries beside the copies that the
// record at `recordPath` (none when empty) shows in that folder: with a folder pattern each
// day folder is named on its own. With `keepBoth` (a job answered with Keep Both), no chosen
// entry takes a name that CopyNameTaken finds taken in its folder: it gets the next free
// number ("MOV001001_2.MPG"). The Already Copied flags of the entries, by their folders.
std::vector<bool> NameCopiesBesideRecord(FileCatalogue& catalogue, const CopyOptions& options,
                                         const std::string& recordPath, bool keepBoth = false);

// The Already Copied flags alone, from the record at `recordPath` (none when empty).
std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const std::string& destination);

// The same for a job with `options`: in each entry's own folder (a day folder with a folder
// pattern).
std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const CopyOptions& options);

}  // namespace camdrop
