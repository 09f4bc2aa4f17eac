// The card's eject through UDisks2, the system's disk service, over the system bus (sd-bus):
// the file system mounted at the card's root is unmounted, then its drive is ejected, or
// powered off where it has no media to eject (a USB card reader or stick), as the desktops'
// "safely remove" does. Once the unmount is done nothing is left unwritten, so a drive that
// then refuses the eject still leaves the card safe to pull out.
#include "platform/card_eject.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/mount_info.h"
#include "platform/sd_bus_posix.h"

namespace camdrop::platform {
namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kManager = "/org/freedesktop/UDisks2";
constexpr const char* kFilesystem = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kDrive = "org.freedesktop.UDisks2.Drive";
// An unmount waits for the kernel to write what it still holds: give it time.
constexpr std::uint64_t kCallTimeoutMicroseconds = 120'000'000;

struct Bus {
  const SdBus& sd;
  sd_bus* bus = nullptr;
  ~Bus() { sd.flush_close_unref(bus); }
};

struct Reply {
  const SdBus& sd;
  sd_bus_message* message = nullptr;
  ~Reply() { sd.message_unref(message); }
};

struct Error {
  const SdBus& sd;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~Error() { sd.error_free(&error); }
};

struct FileSystemObject {
  std::vector<std::string> mountPoints;
  std::string drive;  // "/" when the block device has no drive (a loop device)
};

struct DriveObject {
  bool ejectable = false;
  bool canPowerOff = false;
};

struct Objects {
  std::map<std::string, FileSystemObject> fileSystems;  // by object path
  std::map<std::string, DriveObject> drives;
};

// The reason for a failed call, in words for "The card could not be ejected: ".
std::string ReasonOf(const SdBus& sd, const sd_bus_error& error, int result) {
  auto is = [&](const char* name) { return sd.error_has_name(&error, name) != 0; };
  if (is("org.freedesktop.DBus.Error.ServiceUnknown") ||
      is("org.freedesktop.DBus.Error.NameHasNoOwner") ||
      (error.name != nullptr &&
       std::strncmp(error.name, "org.freedesktop.DBus.Error.Spawn", 32) == 0)) {
    return "UDisks2 is not running";
  }
  if (is("org.freedesktop.UDisks2.Error.DeviceBusy")) {
    return "the card is still in use (a program has a file or folder on it open)";
  }
  if (error.name != nullptr &&
      std::strncmp(error.name, "org.freedesktop.UDisks2.Error.NotAuthorized", 43) == 0) {
    return "the system does not let this user eject it";
  }
  if (is("org.freedesktop.DBus.Error.NoReply") || is("org.freedesktop.DBus.Error.Timeout")) {
    return "UDisks2 did not answer in time";
  }
  if (error.message != nullptr && error.message[0] != '\0') {
    return std::string("UDisks2 says \"") + error.message + "\"";
  }
  return std::string("UDisks2 could not be asked (") +
         std::strerror(result < 0 ? -result : result) + ")";
}

// Reads one property's variant, of the interfaces that matter, into `objects`.
int ReadProperty(const SdBus& sd, sd_bus_message* m, const std::string& path,
                 const std::string& interface, const char* property, Objects& objects) {
  int r = 0;
  if (interface == kFilesystem && std::strcmp(property, "MountPoints") == 0) {
    if ((r = sd.message_enter_container(m, 'v', "aay")) < 0) return r;
    if ((r = sd.message_enter_container(m, 'a', "ay")) < 0) return r;
    const void* bytes = nullptr;
    std::size_t size = 0;
    while ((r = sd.message_read_array(m, 'y', &bytes, &size)) > 0) {
      std::string point(static_cast<const char*>(bytes), size);
      // The paths are given with their terminating NUL.
      while (!point.empty() && point.back() == '\0') point.pop_back();
      objects.fileSystems[path].mountPoints.push_back(point);
    }
    if (r < 0) return r;
    if ((r = sd.message_exit_container(m)) < 0) return r;
    return sd.message_exit_container(m);
  }
  if (interface == kBlock && std::strcmp(property, "Drive") == 0) {
    const char* drive = nullptr;
    if ((r = sd.message_read(m, "v", "o", &drive)) < 0) return r;
    objects.fileSystems[path].drive = drive;
    return r;
  }
  if (interface == kDrive &&
      (std::strcmp(property, "Ejectable") == 0 || std::strcmp(property, "CanPowerOff") == 0)) {
    int value = 0;
    if ((r = sd.message_read(m, "v", "b", &value)) < 0) return r;
    DriveObject& drive = objects.drives[path];
    (std::strcmp(property, "Ejectable") == 0 ? drive.ejectable : drive.canPowerOff) = value != 0;
    return r;
  }
  return sd.message_skip(m, "v");
}

// GetManagedObjects' a{oa{sa{sv}}}: the file systems' mount points and drives, and the
// drives' means of removal.
int ReadObjects(const SdBus& sd, sd_bus_message* m, Objects& objects) {
  int r = sd.message_enter_container(m, 'a', "{oa{sa{sv}}}");
  if (r < 0) return r;
  while ((r = sd.message_enter_container(m, 'e', "oa{sa{sv}}")) > 0) {
    const char* objectPath = nullptr;
    if ((r = sd.message_read(m, "o", &objectPath)) < 0) return r;
    const std::string path = objectPath;
    if ((r = sd.message_enter_container(m, 'a', "{sa{sv}}")) < 0) return r;
    while ((r = sd.message_enter_container(m, 'e', "sa{sv}")) > 0) {
      const char* name = nullptr;
      if ((r = sd.message_read(m, "s", &name)) < 0) return r;
      const std::string interface = name;
      if ((r = sd.message_enter_container(m, 'a', "{sv}")) < 0) return r;
      while ((r = sd.message_enter_container(m, 'e', "sv")) > 0) {
        const char* property = nullptr;
        if ((r = sd.message_read(m, "s", &property)) < 0) return r;
        if ((r = ReadProperty(sd, m, path, interface, property, objects)) < 0) return r;
        if ((r = sd.message_exit_container(m)) < 0) return r;
      }
      if (r < 0) return r;
      if ((r = sd.message_exit_container(m)) < 0) return r;
      if ((r = sd.message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    if ((r = sd.message_exit_container(m)) < 0) return r;
    if ((r = sd.message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd.message_exit_container(m);
}

// `cardRoot` as the mount table writes it: absolute, links followed, no trailing '/'.
std::string MountPointOf(const std::string& cardRoot) {
  char resolved[PATH_MAX];
  if (realpath(cardRoot.c_str(), resolved) == nullptr) return {};
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream table;
  table << in.rdbuf();
  for (const MountEntry& mount : ParseMountInfo(table.str())) {
    if (mount.mountPoint == resolved) return mount.mountPoint;
  }
  return {};
}

// Calls a UDisks2 method that takes only its options (an empty a{sv}).
int CallWithNoOptions(const SdBus& sd, sd_bus* bus, const std::string& object,
                      const char* interface, const char* method, Error& error) {
  return sd.call_method(bus, kService, object.c_str(), interface, method, &error.error, nullptr,
                        "a{sv}", 0);
}

}  // namespace

std::string EjectCard(const std::string& cardRoot) {
  const std::string mountPoint = MountPointOf(cardRoot);
  if (mountPoint.empty()) return "the folder is not where a drive is mounted";

  SdBus sd;
  if (std::string reason = LoadSdBus(sd); !reason.empty()) return reason;
  Bus bus{sd};
  int r = sd.open_system(&bus.bus);
  if (r < 0) return "the system's message bus is not running, so UDisks2 can't be asked";
  sd.set_method_call_timeout(bus.bus, kCallTimeoutMicroseconds);

  Error error{sd};
  Reply reply{sd};
  r = sd.call_method(bus.bus, kService, kManager, "org.freedesktop.DBus.ObjectManager",
                     "GetManagedObjects", &error.error, &reply.message, "");
  if (r < 0) return ReasonOf(sd, error.error, r);
  Objects objects;
  if ((r = ReadObjects(sd, reply.message, objects)) < 0) {
    return std::string("UDisks2's answer could not be read (") + std::strerror(-r) + ")";
  }

  for (const auto& [path, fileSystem] : objects.fileSystems) {
    bool here = false;
    for (const std::string& point : fileSystem.mountPoints) here = here || point == mountPoint;
    if (!here) continue;

    Error unmounted{sd};
    r = CallWithNoOptions(sd, bus.bus, path, kFilesystem, "Unmount", unmounted);
    if (r < 0 && !sd.error_has_name(&unmounted.error, "org.freedesktop.UDisks2.Error.NotMounted")) {
      return ReasonOf(sd, unmounted.error, r);
    }
    // Unmounted, the card is safe to pull out: a drive that won't eject changes nothing.
    auto drive = objects.drives.find(fileSystem.drive);
    if (drive != objects.drives.end()) {
      Error removed{sd};
      if (drive->second.ejectable) {
        CallWithNoOptions(sd, bus.bus, drive->first, kDrive, "Eject", removed);
      } else if (drive->second.canPowerOff) {
        CallWithNoOptions(sd, bus.bus, drive->first, kDrive, "PowerOff", removed);
      }
    }
    return {};
  }
  return "UDisks2 does not know the drive it is on";
}

}  // namespace camdrop::platform
