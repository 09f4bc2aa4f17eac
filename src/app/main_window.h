// The main window's behaviour, written once against the Window port: opening, the commands,
// closing and the file list. The front ends forward their events here.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/window.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"

namespace camdrop {

class MainWindow {
 public:
  // `options`: the program's, which the window shows and which its controls change; it
  // outlives this logic.
  MainWindow(Window& window, FileCatalogue& catalogue, AppFlags& flags, Options& options);
  // Waits for a running copy job's thread, serving the window meanwhile; destroy it before
  // the Window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // WM_INITDIALOG: default destination, list, option controls, tooltips, 1015 enabling.
  void OnInitDialog();
  // WM_COMMAND with a control id; any id not handled does nothing.
  void OnCommand(int controlId);
  // WM_CLOSE (close box, Alt+F4) and the Cancel button.
  void OnClose();
  // Empties list 1002 and fills it from the catalogue: every row checked, except those
  // the offload record shows as Already Copied into the destination.
  void FillFileList();
  // The same, but a file named in `keptChecks` (by its source path) keeps that check.
  void FillFileList(const std::map<std::string, bool>& keptChecks);
  // The scan behind the scan window (at start, and for Rescan, which then refills the list).
  // It does not fill the list: at start the window is not open yet.
  void RunScan();
  // A removable volume appeared or went away. When the window is idle this rescans as the
  // Rescan command does; during a copy job or a scan the change is kept and acted on when
  // that has ended.
  void OnVolumesChanged();

  // A row was double-clicked or Enter was pressed on it: its card file opens in the system's
  // default program.
  void OnRowActivated(int row);
  // A card to scan before every other place (the folder the desktop passed when the card
  // went in); empty: none.
  void SetFirstCard(std::string root) { firstCard_ = std::move(root); }

 private:
  void Browse();
  // The window's size into the options, as the settings file keeps it.
  void ReadWindowSize();
  // Which entries the offload record shows in the destination; notes the destination.
  std::vector<bool> RecordedCopies();
  // Statuses and check boxes of every row by the offload record and the destination.
  void ShowRecordedStatuses();
  // The destination's text changed: the statuses follow when no job or scan runs.
  void OnDestinationChanged();
  void Rescan();
  void StartCopyJob();
  void FinishEndedJob();
  // On the user-interface thread once a job's thread has ended.
  void OnJobEnded();
  // The rows' pictures, when the Thumbnails setting is on.
  void ShowPictures();

  Window& window_;
  FileCatalogue& catalogue_;
  AppFlags& flags_;
  Options& options_;
  std::string defaultDestination_;
  std::string firstCard_;
  bool listColumnsInserted_ = false;
  std::string statusDestination_;
  std::string statusFolders_;   // the folder pattern in force when the statuses were read
  std::size_t listedRows_ = 0;  // the rows FillFileList made, one per entry
  // Per row: whether it shows Already Copied, and whether a job has changed its status since.
  std::vector<bool> shownCopied_;
  std::vector<bool> changedByJob_;  // the destination the list's statuses were found for
  std::atomic<bool> scanning_{false};
  std::atomic<bool> workerRunning_{false};
  bool closeWaiting_ = false;  // the close handling waits for the job to stop
  bool quitting_ = false;      // the quit request has been made
  bool destroying_ = false;
  bool volumesChanged_ = false;  // a change met during a job or a scan, not yet acted on
  // Lets a call the job's thread posted find out whether this window still exists.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::thread worker_;
};

}  // namespace camdrop
