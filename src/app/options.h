// The user's options: one value that each program's main owns, and the one table that
// describes its members. Every consumer walks OptionTable to its sentinel row (key == nullptr).
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "copy/copy_options.h"
#include "copy/destination_names.h"  // NormalDestination, the form the options keep
#include "copy/folder_pattern.h"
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

// The options with the values they have before any settings file was read. An integer
// option is on when non-zero; the settings file keeps any number it was given.
struct Options {
  // The folder the copies go into, without trailing separators (NormalDestination).
  std::string destination;
  int changeFileExtension = 1;
  int demux = 0;
  int demuxKeepOriginal = 1;
  int preserveTime = 1;
  int renameVideoUsingTime = 0;
  int renameImageUsingTime = 0;
  // Pictures of the card's files in the list (camdrop --no-thumbnails turns them off for a run).
  int thumbnails = 1;
  // Unmount and eject the card after a job in which every chosen entry ended Done.
  int ejectWhenDone = 0;
  // Each copy into the folder that folderPattern gives for its recording's day.
  int subfolderPerDay = 0;
  std::string folderPattern = kDefaultFolderPattern;
  // The main window's size in dialog units; 0: the template's.
  int windowWidth = 0;
  int windowHeight = 0;
};

struct OptionEntry {
  const char* key;  // settings key and the option's name; nullptr in the sentinel row
  std::variant<std::monostate, int Options::*, std::string Options::*> member;
  OptionType type;
  int controlId;        // control of dialog template 101 that shows the option
  const char* tooltip;  // nullptr: no tooltip
  // Written to the settings file only when it differs from its initial value, so that a
  // user who never turns it on keeps the seven lines of the original options.
  bool onlyWhenChanged;
};

extern const OptionEntry OptionTable[];

// Settings the file keeps that have no control in the main window. A line is written only for
// a value other than the member's initial one, so a user who never sets them keeps the seven
// lines of the window's options.
struct SettingOnlyEntry {
  const char* key;  // nullptr in the sentinel row
  int Options::*member;
};

extern const SettingOnlyEntry SettingOnlyTable[];

// The same for texts: written only when they differ from their initial values.
struct SettingTextEntry {
  const char* key;  // nullptr in the sentinel row
  std::string Options::*member;
};

extern const SettingTextEntry SettingTextTable[];

// The options as one copy job takes them.
CopyOptions CopyOptionsOf(const Options& options);

}  // namespace camdrop
