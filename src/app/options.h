// The seven user options: their variables and the one table that describes them.
// Every consumer walks OptionTable to its sentinel row (key == nullptr).
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "copy/copy_options.h"
#include "platform/path_limits.h"

namespace camdrop {

enum class OptionType { OptionInteger = 0, OptionText = 1 };

// Room kept for a separator and the longest file name that a job forms in Destination: the
// copy's name with a number suffix, a stream file's extension and a temporary suffix.
inline constexpr std::size_t kJobFileNameRoom = 64;

// Destination holds at most this many characters: 259 on Windows, as its folder picker
// and edit box have always taken; elsewhere what the system's path limit leaves once the job
// has added its file names.
#ifdef _WIN32
inline constexpr std::size_t kMaxDestination = platform::kMaxPathLength;
#else
inline constexpr std::size_t kMaxDestination = platform::kMaxPathLength - kJobFileNameRoom;
#endif

struct OptionEntry {
  const char* key;  // settings key and the option's name; nullptr in the sentinel row
  std::variant<std::monostate, int*, std::string*> variable;
  OptionType type;
  int controlId;        // control of dialog template 101 that shows the option
  const char* tooltip;  // nullptr: no tooltip
};

extern const OptionEntry OptionTable[];

// The option variables, named after their keys. An integer option is on when non-zero.
extern std::string Destination;
extern int ChangeFileExtension;
extern int Demux;
extern int DemuxKeepOriginal;
extern int PreserveTime;
extern int RenameVideoUsingTime;
extern int RenameImageUsingTime;

// Settings the file keeps that have no control in the main window, each with the value it has when
// the file does not name it. A line is written only for a value other than that default, so a user
// who never sets them keeps the seven lines of the window's options.
struct SettingOnlyEntry {
  const char* key;  // nullptr in the sentinel row
  int* variable;
  int defaultValue;
};

extern const SettingOnlyEntry SettingOnlyTable[];

// Pictures of the card's files in the list (camdrop --no-thumbnails turns them off for a run).
extern int Thumbnails;
// Unmount and eject the card after a job in which every chosen entry ended Done.
extern int EjectWhenDone;

// Puts every option variable back to its value at process start.
void ResetOptions();

// The option variables as one copy job takes them.
CopyOptions CurrentCopyOptions();

}  // namespace camdrop
