#include "app/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/options.h"
#include "platform/atomic_write.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop {
namespace {

constexpr int kLineBuffer = static_cast<int>(kSettingsLinePiece + 1);

const OptionEntry* FindOption(const std::string& key) {
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (key == row->key) return row;
  }
  return nullptr;
}

const SettingOnlyEntry* FindSettingOnly(const std::string& key) {
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    if (key == row->key) return row;
  }
  return nullptr;
}

void ApplyLine(std::string line, Options& options) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  std::size_t space = line.find(' ');
  if (space == std::string::npos) return;
  std::string value = line.substr(space + 1);
  if (const SettingOnlyEntry* setting = FindSettingOnly(line.substr(0, space))) {
    options.*setting->member = std::atoi(value.c_str());
    return;
  }
  for (const SettingTextEntry* text = SettingTextTable; text->key != nullptr; ++text) {
    if (line.compare(0, space, text->key) == 0 && std::strlen(text->key) == space) {
      options.*text->member = value;
      return;
    }
  }
  const OptionEntry* row = FindOption(line.substr(0, space));
  if (row == nullptr) return;
  if (row->type == OptionType::OptionInteger) {
    options.*std::get<int Options::*>(row->member) = std::atoi(value.c_str());
  } else if (value.size() <= kMaxDestination) {
    // A longer value is not taken: cut, it would name another folder. A line's end behind
    // a trailing separator ("D:\\Video\r\\") goes with it, or the saved line would read
    // back as another folder.
    std::string folder = NormalDestination(value);
    while (!folder.empty() && (folder.back() == '\r' || folder.back() == '\n')) {
      folder = NormalDestination(folder.substr(0, folder.size() - 1));
    }
    options.*std::get<std::string Options::*>(row->member) = folder;
  }
}

// The lines of a settings file: every option of a control, then the settings without one
// that differ from their defaults.
bool WriteSettingsLines(std::FILE* file, const Options& options) {
  bool written = true;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->onlyWhenChanged && row->type == OptionType::OptionInteger &&
        options.*std::get<int Options::*>(row->member) ==
            Options{}.*std::get<int Options::*>(row->member)) {
      continue;
    }
    int n = row->type == OptionType::OptionInteger
                ? std::fprintf(file, "%s %d\r\n", row->key,
                               options.*std::get<int Options::*>(row->member))
                : std::fprintf(file, "%s %s\r\n", row->key,
                               (options.*std::get<std::string Options::*>(row->member)).c_str());
    written = written && n > 0;
  }
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    if (options.*row->member == Options{}.*row->member) continue;
    written = std::fprintf(file, "%s %d\r\n", row->key, options.*row->member) > 0 && written;
  }
  for (const SettingTextEntry* row = SettingTextTable; row->key != nullptr; ++row) {
    if (options.*row->member == Options{}.*row->member) continue;
    written =
        std::fprintf(file, "%s %s\r\n", row->key, (options.*row->member).c_str()) > 0 && written;
  }
  return written;
}

}  // namespace

bool LoadSettingsFrom(const std::string& path, Options& options) {
  // Opening a FIFO would wait for a writer that never comes, before any window is shown.
  if (!platform::IsRegularFile(path)) return false;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  char buffer[kLineBuffer];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) ApplyLine(buffer, options);
  std::fclose(file);
  return true;
}

bool LoadSettings(Options& options) {
  auto path = platform::SettingsFilePath();
  return path && LoadSettingsFrom(*path, options);
}

bool SaveSettingsTo(const std::string& linkOrPath, const Options& options) {
  // A linked settings file (kept with other configuration elsewhere) stays linked: the
  // target is replaced, never the link.
  const std::string path = platform::ResolveLinks(linkOrPath);
  if (std::string folder = platform::ParentFolder(path); !folder.empty()) {
    platform::CreateFolders(folder);
  }
  // Under a fixed name beside it, replacing the file as a whole.
  const platform::AtomicWrite how{true, false, ".new"};
  return platform::WriteAtomically(
             path, how, [&](std::FILE* file) { return WriteSettingsLines(file, options); })
      .IsDone();
}

bool SaveSettings(const Options& options) {
  auto path = platform::SettingsFilePath();
  return path && SaveSettingsTo(*path, options);
}

}  // namespace camdrop
