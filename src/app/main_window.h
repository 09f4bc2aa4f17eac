// The main window's behaviour, written once against the Window port: opening, the commands,
// closing and the file list. The front ends forward their events here.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "app/window.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"

namespace camdrop {

class MainWindow {
 public:
  MainWindow(Window& window, FileCatalogue& catalogue, AppFlags& flags);
  ~MainWindow();  // waits for a running copy job's thread
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // WM_INITDIALOG: default destination, list, option controls, tooltips, 1015 enabling.
  void OnInitDialog();
  // WM_COMMAND with a control id; any id not handled does nothing.
  void OnCommand(int controlId);
  // WM_CLOSE (close box, Alt+F4) and the Cancel button.
  void OnClose();
  // Empties list 1002 and fills it from the catalogue.
  void FillFileList();
  // The initial scan at start, behind the scan window.
  void RunScan();

  const std::string& defaultDestination() const { return defaultDestination_; }

 private:
  Window& window_;
  FileCatalogue& catalogue_;
  AppFlags& flags_;
  std::string defaultDestination_;
  bool listColumnsInserted_ = false;
  std::atomic<bool> scanning_{false};
  std::atomic<bool> workerRunning_{false};
  std::thread worker_;
};

}  // namespace camdrop
