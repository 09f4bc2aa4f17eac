#include "copy/destination_names.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "common/same_name.h"
#include "copy/copy_path.h"
#include "copy/file_times.h"
#include "copy/folder_pattern.h"
#include "copy/unique_names.h"
#include "demux/demultiplexer.h"
#include "platform/file_times.h"
#include "platform/file_create.h"
#include "platform/local_time.h"
#include "platform/paths.h"

namespace camdrop {
namespace {

const char* VideoExtension(const CopyOptions& options) {
  return options.changeFileExtension ? "MPG" : "MOD";
}

}  // namespace

int ScanNumber(std::string_view text, std::string_view prefix, int base) {
  // Some mounts show the card's names in lowercase ("prg001", "mov00a.mod"): the literal
  // text is compared without regard to case, then the number converted as strtol does
  // (leading white space, a sign, and for base 16 an optional 0x).
  if (!NameStartsWith(text, prefix)) return 0;
  std::string rest(text.substr(prefix.size()));
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(rest.c_str(), &end, base);
  if (end == rest.c_str()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string TimeName(const char* prefix, std::uint64_t creation, const char* extension) {
  platform::CalendarTime local;
  if (!platform::ToLocalCalendarTime(creation, local)) return {};
  return fmt::format("{}_{:04}{:02}{:02}_{:02}{:02}{:02}.{}", prefix,
                     static_cast<unsigned>(local.year), static_cast<unsigned>(local.month),
                     static_cast<unsigned>(local.day), static_cast<unsigned>(local.hour),
                     static_cast<unsigned>(local.minute), static_cast<unsigned>(local.second),
                     extension);
}

std::string NumberName(const FileEntry& entry, const char* extension) {
  if (entry.isImage) {
    return fmt::format("PIC_{:03}_{:03}.JPG", ScanNumber(entry.folderName, "", 10),
                       ScanNumber(entry.fileName, "PIC_", 10));
  }
  return fmt::format("MOV{:03}{:03}.{}", ScanNumber(entry.folderName, "PRG", 16),
                     ScanNumber(entry.fileName, "MOV", 16), extension);
}

std::string NormalDestination(std::string destination) {
  while (!destination.empty() && destination.back() == platform::kPathSeparator) {
    destination.pop_back();
  }
  return destination;
}

std::string CopyFolderOf(const std::string& destination, const std::string& pattern,
                         std::uint64_t creation) {
  platform::CalendarTime local;
  if (pattern.empty() || !platform::ToLocalCalendarTime(creation, local)) return destination;
  return platform::JoinPath(destination, FolderOfTime(pattern, local));
}

void AssignDestinationNames(FileCatalogue& catalogue, const CopyOptions& options) {
  const std::string& folder = options.destination;
  // A pattern that would lead out of the destination names no folder: the job refuses it
  // before it names anything (CheckBeforeJob), and the names stay flat meanwhile.
  const std::string pattern =
      FolderPatternProblem(options.folderPattern) ? std::string() : options.folderPattern;
  for (FileEntry& entry : catalogue.entries) {
    entry.destFolder = folder;
    const char* extension = entry.isImage ? "JPG" : VideoExtension(options);
    const bool byTime = entry.isImage ? options.renameImageUsingTime : options.renameVideoUsingTime;
    entry.destName.clear();
    if (byTime || !pattern.empty()) {
      // A file whose times can't be read keeps its number-based name, in the destination
      // itself: no day can be told for it.
      platform::FileTimes times;
      if (ReadFileTimes(entry.sourcePath, times)) {
        if (byTime) {
          entry.destName = TimeName(entry.isImage ? "PIC" : "MOV", times.creation, extension);
        }
        entry.destFolder = CopyFolderOf(folder, pattern, times.creation);
      }
    }
    if (entry.destName.empty()) entry.destName = NumberName(entry, extension);
  }
}

void NameCopies(FileCatalogue& catalogue, const CopyOptions& options, const KnownCopies& known) {
  AssignDestinationNames(catalogue, options);
  MakeDestinationNamesUnique(catalogue, options.demux, known);
}

bool CopyNameTaken(const FileEntry& entry, const std::string& name, bool demux) {
  FileEntry named = entry;
  named.destName = name;
  const std::string path = CopyPath(named);
  if (platform::NameExists(path)) return true;
  return !entry.isImage && demux && !ExistingStreamFiles(path).empty();
}

}  // namespace camdrop
