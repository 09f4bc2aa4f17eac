/*
 * Gives each integer member a marker value, lets LoadSettings write over it, then copies just the
 * members that lost the marker onto a fresh Options, so the other integers keep their initial
 * values. The same pass notes which keys were set, and the help notes draw on both results.
 */
#include "cli/settings_in_force.h"

#include <climits>
#include <vector>

#include "app/settings.h"

namespace camdrop::cli {
namespace {

// A value no settings line gives in practice: a member that still holds it after the file
// was read was not set by the file.
constexpr int kNotSet = INT_MIN;

struct IntegerKey {
  const char* key;
  int Options::*member;
};

// Both tables end at a row with a null key. std::get throws if the row holds another kind of
// member, so the type is checked first.
std::vector<IntegerKey> IntegerKeys() {
  std::vector<IntegerKey> keys;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type == OptionType::OptionInteger) {
      keys.push_back({row->key, std::get<int Options::*>(row->member)});
    }
  }
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    keys.push_back({row->key, row->member});
  }
  return keys;
}

}  // namespace

SettingsInForce LoadSettingsInForce() {
  const std::vector<IntegerKey> keys = IntegerKeys();
  Options read;
  for (const IntegerKey& key : keys) read.*key.member = kNotSet;
  LoadSettings(read);
  SettingsInForce settings;
  settings.options.destination = read.destination;
  settings.options.folderPattern = read.folderPattern;
  for (const IntegerKey& key : keys) {
    // A file line that repeats the default still counts as set, since the test is against the
    // marker.
    if (read.*key.member == kNotSet) continue;
    settings.options.*key.member = read.*key.member;
    settings.keys.insert(key.key);
  }
  return settings;
}

// An unknown key gives an empty note.
std::string ValueInForceNote(const SettingsInForce& settings, const std::string& key) {
  for (const IntegerKey& integer : IntegerKeys()) {
    if (key != integer.key) continue;
    const char* value = settings.options.*integer.member != 0 ? "on" : "off";
    return settings.keys.count(key) != 0 ? std::string("(from the settings file: ") + value + ")"
                                         : std::string("(default: ") + value + ")";
  }
  return {};
}

}  // namespace camdrop::cli
