#include "cli/settings_in_force.h"

#include <climits>
#include <map>

#include "app/options.h"
#include "app/settings.h"

namespace camdrop::cli {
namespace {

// Keys of the integer options that the settings file set.
std::map<std::string, bool> gFromFile;

// A value no settings line gives in practice: a variable that still holds it after
// the file was read was not set by the file.
constexpr int kNotSet = INT_MIN;

int* IntegerVariable(const std::string& key) {
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type == OptionType::OptionInteger && key == row->key) {
      return std::get<int*>(row->variable);
    }
  }
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    if (key == row->key) return row->variable;
  }
  return nullptr;
}

}  // namespace

void LoadSettingsInForce() {
  ResetOptions();
  std::map<std::string, int> defaults;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type != OptionType::OptionInteger) continue;
    int* variable = std::get<int*>(row->variable);
    defaults[row->key] = *variable;
    *variable = kNotSet;
  }
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    defaults[row->key] = *row->variable;
    *row->variable = kNotSet;
  }
  LoadSettings();
  gFromFile.clear();
  for (const auto& [key, value] : defaults) {
    int* variable = IntegerVariable(key);
    gFromFile[key] = *variable != kNotSet;
    if (*variable == kNotSet) *variable = value;
  }
}

std::string ValueInForceNote(const std::string& key) {
  int* variable = IntegerVariable(key);
  if (variable == nullptr) return {};
  const char* value = *variable != 0 ? "on" : "off";
  return gFromFile[key] ? std::string("(from the settings file: ") + value + ")"
                        : std::string("(default: ") + value + ")";
}

}  // namespace camdrop::cli
