// Opening a file in the desktop's default application for a content type, through GIO's
// lookup (mimeapps.list and the desktop files of the XDG data folders), whatever type the
// desktop would guess from the file's name.
#pragma once

#include <string>

namespace camdrop::qt {

enum class AppLaunch {
  Started,        // the application was started with the file
  NoApplication,  // nothing is set or installed for the type
  Failed,         // there is one, but it could not be started
};

struct AppLaunchResult {
  AppLaunch outcome = AppLaunch::Failed;
  std::string application;  // its name, when there is one
  std::string reason;       // with Failed: why, in the system's words
};

// Starts the default application for `contentType` (such as "video/mpeg") on the local
// file `path`; returns without waiting for it.
AppLaunchResult OpenWithDefaultApp(const std::string& path, const char* contentType);

}  // namespace camdrop::qt
