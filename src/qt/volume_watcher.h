// Tells the main window when a removable volume has been mounted or unmounted: the
// platform's watch of the mount table, served by the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/volume_watch.h"

class QSocketNotifier;

namespace camdrop::qt {

class VolumeWatcher final : public QObject {
  Q_OBJECT

 public:
  // `onChange` runs on this thread after each change to the set of removable volumes.
  explicit VolumeWatcher(std::function<void()> onChange);
  ~VolumeWatcher() override;
  VolumeWatcher(const VolumeWatcher&) = delete;
  VolumeWatcher& operator=(const VolumeWatcher&) = delete;

 private:
  void OnTableChanged();

  platform::VolumeWatch watch_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onChange_;
};

}  // namespace camdrop::qt
