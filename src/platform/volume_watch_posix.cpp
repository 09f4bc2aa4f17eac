// Linux: the mount table watched for mounts and unmounts.
#include "platform/volume_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/mount_info.h"

namespace camdrop::platform {
namespace {

// The whole table from its start: the kernel re-arms the change signal on a read.
std::optional<std::string> ReadWholeTable(int descriptor) {
  std::string text;
  char block[8192];
  // pread takes its own offset, so each call starts at 0 again on the same descriptor, whose file
  // position doesn't move.
  for (off_t offset = 0;;) {
    ssize_t got = pread(descriptor, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}

}  // namespace

VolumeWatch OpenVolumeWatch() {
  VolumeWatch watch;
  watch.descriptor = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (watch.descriptor < 0) return watch;
  // When this read fails the descriptor stays open with an empty list, and the next successful
  // read is compared with that.
  if (auto text = ReadWholeTable(watch.descriptor))
    watch.removable = CamcorderMountPoints(*text, "/sys");
  return watch;
}

bool RemovableVolumesChanged(VolumeWatch& watch) {
  if (watch.descriptor < 0) return false;
  auto text = ReadWholeTable(watch.descriptor);
  // A failed read keeps the noted list, so a change is still found by the next read that succeeds.
  if (!text) return false;
  std::vector<std::string> removable = CamcorderMountPoints(*text, "/sys");
  if (removable == watch.removable) return false;
  watch.removable = std::move(removable);
  return true;
}

void CloseVolumeWatch(VolumeWatch& watch) {
  if (watch.descriptor >= 0) close(watch.descriptor);
  // With -1 a second close does nothing, and RemovableVolumesChanged returns false.
  watch.descriptor = -1;
}

}  // namespace camdrop::platform
