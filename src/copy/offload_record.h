// The user's offload record: one JSON object per line for each entry that a job finished
// Done, naming the card file, what was read from it, and the files it left. Appended and
// flushed per entry; read as far as it can be, a damaged line costing only that line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/content_hash.h"
#include "platform/file_identity.h"
#include "scan/file_catalogue.h"

namespace camdrop {

struct RecordedFile {
  std::string path;  // a final file of the entry: its copy or one of its stream files
  std::uint64_t size = 0;
  // The file as the job left it; none in lines of version 1.
  std::optional<platform::FileIdentity> identity = {};
};

struct OffloadEntry {
  int version = 2;             // 1: the first lines, without sample, folder, name or identities
  std::string card;            // the card file's name within the card, '/' between parts
  std::uint64_t size = 0;      // the card file's length
  std::uint64_t modified = 0;  // its last-write time (FILETIME units)
  // CardSampleDigest of the card file: tells it from another card's file of the same
  // name, length and time. None in lines of version 1.
  std::optional<ContentDigest> sample = {};
  ContentDigest digest;     // XXH3-128 of the bytes read from it
  std::string destination;  // the folder it was copied into, as a full path
  // That folder's identity, which other spellings of its path share; none in version 1.
  std::optional<platform::NodeIdentity> folder = {};
  std::string name;  // the entry's copy name in that folder ("MOV001001.MPG"); empty in version 1
  std::vector<RecordedFile> files;
};

// One line of the record (version 2), ending in '\n'. It begins with the folder's identity
// when there is one, so that ReadOffloadRecordOf can pass over other folders' lines.
std::string RecordLine(const OffloadEntry& entry);

// The entry a line holds; nothing for a line that is damaged or not one of ours.
std::optional<OffloadEntry> ParseRecordLine(std::string_view line);

// Every entry of the record at `path` that can be read: damaged lines are passed over, and
// a record that is missing, unreadable or no file gives none.
std::vector<OffloadEntry> ReadOffloadRecord(const std::string& path);

// The entries of the record at `path` of the folder whose identity is `folder`: by the
// identity a line names, or where it names none (version 1), by the folder that its
// destination's path leads to now. A line of another folder, as RecordLine and the first
// version wrote them, is passed over without being parsed, so that a long record of other
// folders costs little more than its reading.
std::vector<OffloadEntry> ReadOffloadRecordOf(const std::string& path,
                                              const platform::NodeIdentity& folder);

// Appends the entry; false when it is not known to be on the disk.
bool AppendToOffloadRecord(const std::string& path, const OffloadEntry& entry);

// The path of `entry`'s card file below the card root the scan found it under, with '/'
// between its parts ("SD_VIDEO/PRG001/MOV001.MOD"); empty when it is below none.
std::string CardFileName(const FileCatalogue& catalogue, const FileEntry& entry);

}  // namespace camdrop
