// The folder and file name of each entry's copy, from the camcorder's folder and file
// numbers or from the file's creation time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "copy/copy_options.h"
#include "copy/unique_names.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// A destination as it enters (the edit box, the folder picker, --to, the settings file), in
// the one form the options and the copy job keep: without its trailing separators.
std::string NormalDestination(std::string destination);

// Gives every entry a destName by the options changeFileExtension, renameVideoUsingTime and
// renameImageUsingTime, and destFolder = the destination, or with a folderPattern the folder
// below it for the card file's creation time (the destination itself when that time can't
// be read). Names are not made unique.
void AssignDestinationNames(FileCatalogue& catalogue, const CopyOptions& options);

// The names a job gives: AssignDestinationNames, then MakeDestinationNamesUnique beside the
// copies that `known` shows in the destination (none by default).
void NameCopies(FileCatalogue& catalogue, const CopyOptions& options,
                const KnownCopies& known = {});

// Whether a copy of `entry` named `name` would replace a file in the entry's destFolder: the
// copy's own name, or with `demux` on, for a video, one of its stream files' names.
bool CopyNameTaken(const FileEntry& entry, const std::string& name, bool demux);

// The folder of a copy whose card file was made at `creation` (a FILETIME): `destination`
// joined with FolderOfTime of its local time; `destination` itself without a pattern or when
// the time can't be converted.
std::string CopyFolderOf(const std::string& destination, const std::string& pattern,
                         std::uint64_t creation);

// The number after `prefix` at the start of `text`, read as scanf's "%d" (base 10) or "%x"
// (base 16) would, the prefix's letters matching without regard to case; 0 when `text`
// does not start with `prefix` and a number. A number too big for an int counts as the
// nearest int.
int ScanNumber(std::string_view text, std::string_view prefix, int base);

// "<prefix>_YYYYMMDD_HHMMSS.<extension>" from a FILETIME in local time; empty when the
// time can't be converted.
std::string TimeName(const char* prefix, std::uint64_t creation, const char* extension);

// The name from the camcorder's numbers: "PIC_%03d_%03d.JPG" or "MOV%03d%03d.<extension>".
std::string NumberName(const FileEntry& entry, const char* extension);

}  // namespace camdrop
