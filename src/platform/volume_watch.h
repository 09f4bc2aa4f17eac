// Telling when removable volumes come and go.
#pragma once

#include <string>
#include <vector>

namespace camdrop::platform {

// Linux: the mount table (/proc/self/mountinfo) held open to be watched. Its descriptor
// reports an exceptional condition (poll's POLLPRI, QSocketNotifier::Exception) after any
// mount or unmount, until the table is read again. Windows tells of volumes through the
// window's WM_DEVICECHANGE instead, and has no such descriptor.
struct VolumeWatch {
  int descriptor = -1;                 // -1: no watch
  std::vector<std::string> removable;  // RemovableMountPoints() as the table showed it last
};

// Opens the watch and notes the removable volumes; descriptor -1 when it can't be opened.
VolumeWatch OpenVolumeWatch();

// Reads the table again, which also re-arms its signal, and notes the removable volumes;
// true when they differ from those noted before.
bool RemovableVolumesChanged(VolumeWatch& watch);

void CloseVolumeWatch(VolumeWatch& watch);

}  // namespace camdrop::platform
