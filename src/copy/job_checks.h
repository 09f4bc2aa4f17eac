// What the copy job looks at before it asks or writes anything: something to copy, a
// destination folder that exists and is not on a card, and room there for everything the
// job will write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "copy/copy_options.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// Why the job does not run.
struct Refusal {
  enum class Kind {
    NothingToCopy,   // the catalogue holds no file
    NothingChecked,  // it holds files, but none is chosen
    NoDestination,
    DestinationMissing,
    NotEnoughSpace,
    DestinationOnCard,  // the folder is on a card that the scan found
    DestinationBusy,    // another job writes into the folder
    BadFolderPattern,   // the folder pattern would not stay inside the destination
  };
  explicit Refusal(Kind why, std::string folderNamed = {}, std::uint64_t bytesNeeded = 0,
                   std::uint64_t bytesFree = 0)
      : kind(why), folder(std::move(folderNamed)), needed(bytesNeeded), free(bytesFree) {}

  Kind kind;
  std::string folder;        // with DestinationMissing; the pattern with BadFolderPattern
  std::uint64_t needed = 0;  // with NotEnoughSpace: the bytes the job writes
  std::uint64_t free = 0;    // and the bytes free there
};

// Nothing when the job may run. The destination folder is only looked at, never created;
// it must not be one of the catalogue's card roots or lie below one (on Windows, where a
// card is a drive, anywhere on that drive).
std::optional<Refusal> CheckBeforeJob(const FileCatalogue& catalogue, const CopyOptions& options);

// The bytes the job will write: every file's size, and again each video's with demux on
// (its stream files take about as much as the video itself).
std::uint64_t BytesTheJobWrites(const FileCatalogue& catalogue, bool demux);

// A size for people: "512 bytes", "3.4 KB", "1.2 GB" (units of 1,024).
std::string ReadableSize(std::uint64_t bytes);

}  // namespace camdrop
