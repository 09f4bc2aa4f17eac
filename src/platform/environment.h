// The process and its environment: the program's path, environment variables, the user's
// folders and the settings file's place, terminals.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace camdrop::platform {

// Full path of the running program (GetModuleFileNameA, /proc/self/exe); empty on failure.
std::string ProgramPath();

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> GetEnv(const char* name);

// Sets an environment variable of this process, or removes it when `value` is nullptr.
bool SetEnv(const char* name, const char* value);

// The user's profile folder (USERPROFILE, HOME), or nothing when it is not set.
std::optional<std::string> ProfileFolder();

// The user's desktop folder, where copies go by default: "<profile>\Desktop" on Windows;
// on Linux XDG_DESKTOP_DIR of the XDG user-dirs file, else ~/Desktop. Nothing when the
// profile folder is not known.
std::optional<std::string> DesktopFolder();

// Where Camdrop.ini lives: "%USERPROFILE%\Camdrop.ini" on Windows,
// "$XDG_CONFIG_HOME/Camdrop.ini" (default ~/.config/Camdrop.ini) on Linux. Nothing when
// the folder is unknown or the path would not fit a work path.
std::optional<std::string> SettingsFilePath();

// True when the stream is connected to a terminal (isatty, _isatty).
bool IsTerminal(std::FILE* stream);

}  // namespace camdrop::platform
