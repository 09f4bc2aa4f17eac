// libFuzzer target: any bytes as Camdrop.ini. Loading must take what it can without a
// fault, and what it took must survive a save and a second load unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "app/options.h"
#include "app/settings.h"

namespace {

// Made for each input and removed after it: libFuzzer ends without running atexit.
const std::filesystem::path& WorkFolder() {
  // Built once per process and only named here, not created. The process id in the name keeps
  // fuzzers running side by side out of each other's files.
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("camdrop-settings-fuzz-" + std::to_string(getpid()));
  return folder;
}

// Flattens the options to text in table order, so two results can be compared place by place. Each
// table ends at a row whose key is null, and a setting in none of the three tables would go
// unchecked.
std::vector<std::string> OptionValues(const camdrop::Options& options) {
  using camdrop::Options;
  std::vector<std::string> values;
  for (const camdrop::OptionEntry* row = camdrop::OptionTable; row->key != nullptr; ++row) {
    // The row's type picks which kind of member pointer is read; a number becomes its decimal
    // text, so 3 gives "3".
    values.push_back(row->type == camdrop::OptionType::OptionInteger
                         ? std::to_string(options.*std::get<int Options::*>(row->member))
                         : options.*std::get<std::string Options::*>(row->member));
  }
  for (const camdrop::SettingOnlyEntry* row = camdrop::SettingOnlyTable; row->key != nullptr;
       ++row) {
    values.push_back(std::to_string(options.*row->member));
  }
  for (const camdrop::SettingTextEntry* row = camdrop::SettingTextTable; row->key != nullptr;
       ++row) {
    values.push_back(options.*row->member);
  }
  return values;
}

void Fail(const char* what) {
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code error;
  // The error is not looked at: without the folder the fopen below fails, and the input is passed
  // over.
  std::filesystem::create_directories(WorkFolder(), error);
  const std::string input = (WorkFolder() / "input.ini").string();
  const std::string saved = (WorkFolder() / "saved.ini").string();
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    // A file that can't be written says nothing about the settings code, so it is no finding.
    return 0;
  }
  camdrop::Options options;
  if (!camdrop::LoadSettingsFrom(input, options)) Fail("a regular file was not read");
  if (options.destination.size() > camdrop::kMaxDestination) Fail("Destination too long");
  // Normalising a second time must change nothing.
  if (options.destination != camdrop::NormalDestination(options.destination)) {
    Fail("Destination not in its normal form");
  }
  const std::vector<std::string> loaded = OptionValues(options);
  if (!camdrop::SaveSettingsTo(saved, options)) Fail("the save failed");
  // Fresh options, so a value the save dropped shows up as its default instead of the loaded one.
  camdrop::Options again;
  if (!camdrop::LoadSettingsFrom(saved, again)) Fail("the saved file was not read");
  if (OptionValues(again) != loaded) Fail("the options changed in a save and a load");
  std::filesystem::remove_all(WorkFolder(), error);
  return 0;
}
