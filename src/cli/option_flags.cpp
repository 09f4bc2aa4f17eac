/*
 * Declares the flags that the copying commands share, and merges what was typed over the settings
 * in force. Parsing writes into the caller's OptionFlags through callbacks, so a field stays empty
 * unless its flag was given, and the merge replaces just the values that are set. The merge
 * therefore has to come after the parse. The help notes are built while the flags are added, so
 * the settings must be loaded before that.
 */
#include "cli/option_flags.h"

#include "app/default_destination.h"
#include "copy/folder_pattern.h"

namespace camdrop::cli {
namespace {

// The callback keeps a reference to `value`, which must stay alive until parsing is over. "--mpg
// --no-mpg" ends with a count of -1 and stores 0; with neither flag the optional stays empty.
void AddPair(CLI::App& command, const std::string& name, const std::string& note,
             std::optional<int>& value, const std::string& help) {
  // The negated name counts -1, the plain one +1; with TakeLast the last one given decides.
  command
      .add_flag_function(
          "--" + name + ",!--no-" + name,
          [&value](std::int64_t count) { value = count > 0 ? 1 : 0; }, help + " " + note)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Where the copies go without --folders, for its help text.
std::string FoldersInForce(const SettingsInForce& settings) {
  const Options& options = settings.options;
  if (options.subfolderPerDay == 0) {
    // An off that the settings file states is told apart from one that is merely the default, by
    // whether the key was read.
    return settings.keys.count("SubfolderPerDay") != 0 ? "(from the settings file: off)"
                                                       : "(default: off)";
  }
  return "(from the settings file: " + options.folderPattern + ")";
}

}  // namespace

void AddOptionFlags(CLI::App& command, OptionFlags& flags, const SettingsInForce& settings) {
  auto note = [&settings](const char* key) { return ValueInForceNote(settings, key); };
  AddPair(command, "mpg", note("ChangeFileExtension"), flags.changeFileExtension,
          "Give videos the extension MPG (not MOD)");
  AddPair(command, "demux", note("Demux"), flags.demux,
          "Split each video into elementary-stream files");
  AddPair(command, "keep-original", note("DemuxKeepOriginal"), flags.demuxKeepOriginal,
          "Keep the video file beside its elementary streams");
  AddPair(command, "preserve-time", note("PreserveTime"), flags.preserveTime,
          "Give the copies the camcorder files' time stamps");
  AddPair(command, "rename-video-by-time", note("RenameVideoUsingTime"), flags.renameVideoUsingTime,
          "Name videos after their creation time");
  AddPair(command, "rename-image-by-time", note("RenameImageUsingTime"), flags.renameImageUsingTime,
          "Name stills after their creation time");
  const std::string& inForce = settings.options.destination;
  std::string destination = inForce.empty() ? "(default: " + DefaultDestination() + ")"
                                            : "(from the settings file: " + inForce + ")";
  command
      .add_option_function<std::string>(
          "--to",
          [&flags](const std::string& folder) {
            // Normalised during the parse, so the merge can take the value over as it is.
            flags.destination = NormalDestination(folder.empty() ? DefaultDestination() : folder);
          },
          "Destination folder " + destination)
      ->type_name("DIR");
  // CLI11 reads an empty string as a pass and other text as the error message, so a pattern
  // without a problem must yield an empty string.
  const CLI::Validator insideDestination(
      [](std::string& pattern) { return FolderPatternProblem(pattern).value_or(std::string()); },
      "", "FolderPattern");
  command
      .add_option_function<std::string>(
          "--folders", [&flags](const std::string& pattern) { flags.folderPattern = pattern; },
          "Copy each file into the folder below the destination that PATTERN gives for the day "
          "it was recorded: %Y, %y, %m, %d, %H, %M, %S and %%, '/' between folders "
          "(%Y-%m-%d: one folder per day; %Y/%m: per month) " +
              FoldersInForce(settings))
      ->type_name("PATTERN")
      ->check(insideDestination);
}

Options OptionsOfRun(const OptionFlags& flags, const Options& inForce) {
  Options options = inForce;
  // Tests whether a value is present, not what it is: a 0 from --no-mpg still replaces a 1 from
  // the settings.
  auto set = [](int& member, const std::optional<int>& value) {
    if (value) member = *value;
  };
  set(options.changeFileExtension, flags.changeFileExtension);
  set(options.demux, flags.demux);
  set(options.demuxKeepOriginal, flags.demuxKeepOriginal);
  set(options.preserveTime, flags.preserveTime);
  set(options.renameVideoUsingTime, flags.renameVideoUsingTime);
  set(options.renameImageUsingTime, flags.renameImageUsingTime);
  // A pattern also turns the day folders on, even when the settings have them off; without one,
  // both settings stay as they were.
  if (flags.folderPattern) {
    options.subfolderPerDay = 1;
    options.folderPattern = *flags.folderPattern;
  }
  // --to comes first, then the destination in the settings, unchanged, and the default last.
  if (flags.destination) {
    options.destination = *flags.destination;
  } else if (options.destination.empty()) {
    options.destination = NormalDestination(DefaultDestination());
  }
  return options;
}

}  // namespace camdrop::cli
