#include "app/default_destination.h"

#include "platform/environment.h"
#include "platform/files.h"
#ifndef _WIN32
#include "platform/xdg_user_dir.h"
#endif

namespace camdrop {

std::string DefaultDestination() {
  auto desktop = platform::DesktopFolder();
  if (!desktop) return {};
#ifndef _WIN32
  // Outside full desktops there is often no desktop folder, and a default that does not
  // exist would stop the first Copy at the "Destination Folder" box.
  if (!platform::IsFolder(*desktop)) {
    if (auto videos = platform::XdgUserDir("VIDEOS"); videos && platform::IsFolder(*videos)) {
      return *videos;
    }
    if (auto home = platform::ProfileFolder()) return *home;
  }
#endif
  return *desktop;
}

}  // namespace camdrop
