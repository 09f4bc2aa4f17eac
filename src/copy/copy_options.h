// The user's options as one copy job uses them: taken when the job starts, and the same
// for the whole job (the controls that change them are off while it runs).
#pragma once

#include <string>

namespace camdrop {

struct CopyOptions {
  std::string destination;          // the folder the copies go into
  bool changeFileExtension = true;  // videos end in "MPG" instead of "MOD"
  bool demux = false;               // split each video into its stream files
  bool demuxKeepOriginal = true;    // with demux: keep the copy beside them
  bool preserveTime = true;         // the copies get the card files' times
  bool renameVideoUsingTime = false;
  bool renameImageUsingTime = false;
  // The user's offload record, which each entry that ends Done is appended to; empty: none.
  std::string offloadRecord;
};

}  // namespace camdrop
