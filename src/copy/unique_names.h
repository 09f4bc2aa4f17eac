// Keeps two entries of one job, or an entry and a copy already in the destination, from
// writing the same copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scan/file_catalogue.h"

namespace camdrop {

// Copies of card files that the destination already holds, as the offload record shows them.
struct KnownCopies {
  std::string folder;  // the destination, as the entries' destFolder has it
  // Per entry (none past the end): the name its own earlier copy has there, which it keeps;
  // empty when it has none.
  std::vector<std::string> own;
  // The file names of the copies there (copies and stream files), the entries' own ones
  // among them.
  std::vector<std::string> copies;
  // Whether copies[i] is still there as it was written; asked only of names that an entry
  // would take. Empty: all of them are.
  std::function<bool(std::size_t copy)> there;
};

// Whether entry `entry` must not take the name `name` in its destFolder: a file there has
// it already, which its copy would replace. Empty: no name is refused that way.
using NameInUse = std::function<bool(std::size_t entry, const std::string& name)>;

// After AssignDestinationNames: an entry whose copy's path an earlier entry already has gets
// "_2", "_3", ... before its extension (MOV001001_2.MPG), the first that no entry uses, not
// even a later one. Letter case does not tell paths apart. With `demux` on, a
// video's stream files are named after its copy without the extension, so names are then
// compared without their extensions: MOV001001.MPG and MOV001001.JPG collide. Names that
// collide with none stay as they are. Takes n log n time for n entries.
void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux);

// The same beside the copies already in `known.folder`: first each entry with an own copy
// takes that copy's name, where it is the entry's name or that name with a number (the
// options that named it are the options now); then the others are made unique as above,
// never taking a name that one of `known.copies` still there has.
void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux, const KnownCopies& known);

// The same, and no entry takes a name that `inUse` refuses it, not even its own copy's:
// it gets the next number instead, by the same rule.
void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux, const KnownCopies& known,
                                const NameInUse& inUse);

}  // namespace camdrop
