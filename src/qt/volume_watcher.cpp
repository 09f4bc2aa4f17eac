#include "qt/volume_watcher.h"

#include <QSocketNotifier>

namespace camdrop::qt {

VolumeWatcher::VolumeWatcher(std::function<void()> onChange)
    : watch_(platform::OpenVolumeWatch()), onChange_(std::move(onChange)) {
  if (watch_.descriptor < 0) return;
  // The mount table signals a change as an exceptional condition, not as readable data.
  notifier_ = std::make_unique<QSocketNotifier>(watch_.descriptor, QSocketNotifier::Exception);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &VolumeWatcher::OnTableChanged);
}

VolumeWatcher::~VolumeWatcher() {
  notifier_.reset();
  platform::CloseVolumeWatch(watch_);
}

void VolumeWatcher::OnTableChanged() {
  // Mounts of other kinds (and a second signal for the same change) leave the set as it was.
  if (platform::RemovableVolumesChanged(watch_) && onChange_) onChange_();
}

}  // namespace camdrop::qt
