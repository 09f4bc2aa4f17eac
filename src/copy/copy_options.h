// The user's options as one copy job uses them: taken when the job starts, and the same
// for the whole job (the controls that change them are off while it runs).
#pragma once

#include <functional>
#include <string>

namespace camdrop {

struct CopyOptions {
  std::string destination;          // the folder the copies go into (NormalDestination)
  bool changeFileExtension = true;  // videos end in "MPG" instead of "MOD"
  bool demux = false;               // split each video into its stream files
  bool demuxKeepOriginal = true;    // with demux: keep the copy beside them
  bool preserveTime = true;         // the copies get the card files' times
  bool renameVideoUsingTime = false;
  bool renameImageUsingTime = false;
  // Each copy goes into the folder this pattern gives for its recording's local time, below
  // the destination (FolderOfTime); empty: all into the destination itself.
  std::string folderPattern;
  // The user's offload record, which each entry that ends Done is appended to; empty: none.
  std::string offloadRecord;
  // After a job in which every entry ended Done: unmount and eject the cards they came from.
  bool ejectWhenDone = false;
  // Ejects the card whose root is given: empty when it can be removed, else why not. Empty:
  // the system's own (platform::EjectCard).
  std::function<std::string(const std::string& cardRoot)> ejectCard = {};
};

}  // namespace camdrop
