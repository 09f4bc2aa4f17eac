// How a walk over a stream goes: where its progress and its messages go (the kind of
// stream it found, how far it has read, the damage it resynced past), and what stops it.
#pragma once

#include <functional>
#include <string>

#include "common/progress.h"

namespace camdrop {

enum class WalkNote {
  kStreamKind,  // "File ... is an MPEG-2 Program Stream", with the line ends it is shown with
  kPercent,     // the percent of the file read, as "%d\r", where no progress callback takes it
  kDamage,      // one line without a line end: what was damaged, and where the walk went on
};

// Empty: nothing is told.
using WalkMessages = std::function<void(WalkNote note, const std::string& text)>;

inline void Tell(const WalkMessages& messages, WalkNote note, const std::string& text) {
  if (messages) messages(note, text);
}

// Program streams report the percent of the file read (without a callback, to the
// messages as kPercent) and look at the cancel flag between packets; a transport stream
// is not walked once the flag is set.
struct WalkOptions {
  ProgressCallback progress;
  const CancelFlag* cancelFlag = nullptr;
  WalkMessages messages;
};

}  // namespace camdrop
