// The small window shown while the camcorder is scanned: template 103 without decoration,
// centred and on top, with the camcorder picture, the text and a bar that sweeps as a sign
// of activity (it shows no real progress).
#pragma once

#include <QTimer>
#include <QWidget>

class QProgressBar;

namespace camdrop::qt {

class ScanWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 100;
  static constexpr int kStep = 2;

  ScanWindow();

  // Centres the window, starts the sweep and shows it.
  void Open();

  QProgressBar* Bar() const { return bar_; }
  const QTimer& Timer() const { return timer_; }

  // One tick of the sweep: back to 0 after 100, then 2 further.
  void Tick();

 private:
  QProgressBar* bar_ = nullptr;
  QTimer timer_;
};

}  // namespace camdrop::qt
