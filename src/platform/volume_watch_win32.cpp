// Win32: the main window's WM_DEVICECHANGE tells of volumes; there is no table to watch.
#include "platform/volume_watch.h"

namespace camdrop::platform {

VolumeWatch OpenVolumeWatch() { return {}; }

bool RemovableVolumesChanged(VolumeWatch&) { return false; }

void CloseVolumeWatch(VolumeWatch& watch) { watch.descriptor = -1; }

}  // namespace camdrop::platform
