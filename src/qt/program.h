// The parts of the Linux program wired together: the main window's widgets, the Window port
// over them and the shared main-window logic, fed by the widgets' commands and close requests.
#pragma once

#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/options.h"
#include "common/app_flags.h"
#include "qt/main_dialog.h"
#include "qt/qt_window.h"
#include "qt/volume_watcher.h"
#include "scan/file_catalogue.h"

namespace camdrop::qt {

class Program final {
 public:
  // `options`: the program's, which the window shows and changes; it outlives this.
  // `quit` ends the event loop (QCoreApplication::exit in the program).
  Program(Options& options, std::function<void()> quit);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The start: scan behind the scan window, then fill and show the main window, which
  // from then on rescans when a removable volume comes or goes.
  void Open();
  // After the event loop: calls from a worker that is still running no longer wait for
  // the user-interface thread.
  void Close();

  MainDialog& dialog() { return dialog_; }
  QtWindow& window() { return window_; }
  MainWindow& logic() { return logic_; }
  FileCatalogue& catalogue() { return catalogue_; }
  AppFlags& flags() { return flags_; }

 private:
  FileCatalogue catalogue_;
  AppFlags flags_;
  MainDialog dialog_;
  QtWindow window_;
  MainWindow logic_;
  std::unique_ptr<VolumeWatcher> volumes_;  // goes before the logic it calls
};

}  // namespace camdrop::qt
