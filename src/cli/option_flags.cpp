/*
 * Carries command-line options into the global option variables in two stages. While a command is
 * built, each flag gets a callback that writes to the caller's OptionFlags, and parsing fills in
 * those given. When the command runs, the filled ones are copied over the variables, so this must
 * happen before the options are used.
 */
#include "cli/option_flags.h"

#include "app/default_destination.h"
#include "app/options.h"
#include "cli/settings_in_force.h"

namespace camdrop::cli {
namespace {

// The callback holds `value` by reference, so it must outlive the parse. It stays empty when
// neither name is given, which keeps "not given" apart from "off".
void AddPair(CLI::App& command, const std::string& name, const char* key, std::optional<int>& value,
             const std::string& help) {
  // The negated name counts -1, the plain one +1; with TakeLast the last one given decides.
  command
      .add_flag_function(
          "--" + name + ",!--no-" + name,
          [&value](std::int64_t count) { value = count > 0 ? 1 : 0; },
          help + " " + ValueInForceNote(key))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

void AddOptionFlags(CLI::App& command, OptionFlags& flags) {
  AddPair(command, "mpg", "ChangeFileExtension", flags.changeFileExtension,
          "Give videos the extension MPG (not MOD)");
  AddPair(command, "demux", "Demux", flags.demux, "Split each video into elementary-stream files");
  AddPair(command, "keep-original", "DemuxKeepOriginal", flags.demuxKeepOriginal,
          "Keep the video file beside its elementary streams");
  AddPair(command, "preserve-time", "PreserveTime", flags.preserveTime,
          "Give the copies the camcorder files' time stamps");
  AddPair(command, "rename-video-by-time", "RenameVideoUsingTime", flags.renameVideoUsingTime,
          "Name videos after their creation time");
  AddPair(command, "rename-image-by-time", "RenameImageUsingTime", flags.renameImageUsingTime,
          "Name stills after their creation time");
  // Built once, from Destination as it stands now; a later --to doesn't change this text.
  std::string destination = Destination.empty() ? "(default: " + DefaultDestination() + ")"
                                                : "(from the settings file: " + Destination + ")";
  command
      .add_option_function<std::string>(
          "--to", [&flags](const std::string& folder) { flags.destination = folder; },
          "Destination folder " + destination)
      ->type_name("DIR");
}

void ApplyOptionFlags(const OptionFlags& flags) {
  auto set = [](int& variable, const std::optional<int>& value) {
    // Tests presence, not the number: the 0 from --no-demux still replaces a 1 from the settings
    // file.
    if (value) variable = *value;
  };
  set(ChangeFileExtension, flags.changeFileExtension);
  set(Demux, flags.demux);
  set(DemuxKeepOriginal, flags.demuxKeepOriginal);
  set(PreserveTime, flags.preserveTime);
  set(RenameVideoUsingTime, flags.renameVideoUsingTime);
  set(RenameImageUsingTime, flags.renameImageUsingTime);
  // An empty folder given here also displaces the settings file's, then becomes the default below.
  if (flags.destination) Destination = *flags.destination;
  if (Destination.empty()) Destination = DefaultDestination();
}

}  // namespace camdrop::cli
