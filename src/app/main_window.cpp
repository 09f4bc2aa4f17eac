#include "app/main_window.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <exception>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/control_ids.h"
#include "app/default_destination.h"
#include "app/job_texts.h"
#include "app/job_window.h"
#include "app/list_cells.h"
#include "app/options.h"
#include "copy/already_copied.h"
#include "copy/copy_worker.h"
#include "platform/record_file.h"
#include "scan/scan_thread.h"

namespace camdrop {

namespace {

using namespace std::chrono_literals;

constexpr auto kCloseWaitStep = 200ms;

constexpr const char* kNoThreadText =
    "The copy could not be started: the computer is low on memory.\r\n\r\n"
    "Close other programs and click Copy again.";

constexpr const char* kAboutText =
    "Camdrop " CAMDROP_VERSION
    "\r\n"
    "by the Camdrop developers\r\n"
    "\r\n"
    "The newest version is always published at https://camdrop.example/. Copies on other "
    "download sites usually lag about two weeks behind.\r\n"
    "\r\n"
    "Camdrop is free software under the MIT licence.";

// Reads one option's control into its member.
void ReadOption(Window& window, const OptionEntry& row, Options& options) {
  if (row.type == OptionType::OptionInteger) {
    options.*std::get<int Options::*>(row.member) = window.IsChecked(row.controlId) ? 1 : 0;
  } else {
    std::string text = window.GetText(row.controlId);
    if (text.size() > kMaxDestination) text.resize(kMaxDestination);
    options.*std::get<std::string Options::*>(row.member) = NormalDestination(std::move(text));
  }
}

}  // namespace

MainWindow::MainWindow(Window& window, FileCatalogue& catalogue, AppFlags& flags, Options& options)
    : window_(window), catalogue_(catalogue), flags_(flags), options_(options) {}

MainWindow::~MainWindow() {
  destroying_ = true;
  // The job's window calls are carried out on this thread, so keep serving them.
  FinishEndedJob();
}

void MainWindow::OnInitDialog() {
  defaultDestination_ = NormalDestination(DefaultDestination());
  // A default that does not fit the option is left out rather than cut to another folder.
  if (options_.destination.empty() && defaultDestination_.size() <= kMaxDestination) {
    options_.destination = defaultDestination_;
  }
  FillFileList();
  // A size the user chose, once the list has its columns; a window never resized keeps
  // the template's.
  if (options_.windowWidth > 0 || options_.windowHeight > 0) {
    window_.SetWindowSize(std::max(options_.windowWidth, MAIN_DIALOG_WIDTH),
                          std::max(options_.windowHeight, MAIN_DIALOG_HEIGHT));
  }
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type == OptionType::OptionInteger) {
      window_.SetCheck(row->controlId, options_.*std::get<int Options::*>(row->member) != 0);
    } else {
      window_.SetText(row->controlId, options_.*std::get<std::string Options::*>(row->member));
    }
  }
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    window_.AddTooltip(row->controlId, row->tooltip);
  }
  window_.Enable(IDC_KEEP_ORIGINAL, options_.demux != 0);
}

void MainWindow::OnCommand(int controlId) {
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->controlId == controlId) ReadOption(window_, *row, options_);
  }
  switch (controlId) {
    case IDC_BROWSE: Browse(); break;
    case IDC_COPY: StartCopyJob(); break;
    case IDC_CANCEL: OnClose(); break;
    case IDC_ABOUT: window_.ShowMessage(MessageKind::Note, "About Camdrop", kAboutText); break;
    case IDC_RESCAN:
      // The catalogue belongs to the copy job or to the running scan.
      if (flags_.copyInProgress != 0 || scanning_) break;
      Rescan();
      break;
    case IDC_DEMUX: window_.Enable(IDC_KEEP_ORIGINAL, options_.demux != 0); break;
    case IDC_DESTINATION:
    case IDC_SUBFOLDER_PER_DAY: OnDestinationChanged(); break;
    default: break;
  }
}

void MainWindow::OnClose() {
  if (flags_.copyInProgress == 0) {
    window_.StopRowPictures();
    quitting_ = true;
    window_.Quit();
  } else if (!closeWaiting_ &&
             window_.AskYesNo("Confirm Exit",
                              "There is a copy in Progress.\r\nWould you still like to exit?")) {
    flags_.cancelRequested = 1;
    closeWaiting_ = true;
    while (flags_.copyInProgress != 0) window_.ServeEvents(kCloseWaitStep);
    closeWaiting_ = false;
    window_.StopRowPictures();
    quitting_ = true;
    window_.Quit();
  }
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    ReadOption(window_, *row, options_);
  }
  ReadWindowSize();
}

void MainWindow::ReadWindowSize() {
  const auto [width, height] = window_.WindowSize();
  if (width <= 0 || height <= 0) return;
  // Kept only where it differs from the template's, so the settings file of a user who
  // never resizes keeps its seven lines.
  options_.windowWidth = width > MAIN_DIALOG_WIDTH ? width : 0;
  options_.windowHeight = height > MAIN_DIALOG_HEIGHT ? height : 0;
}

void MainWindow::FillFileList() { FillFileList({}); }

void MainWindow::FillFileList(const std::map<std::string, bool>& keptChecks) {
  window_.DeleteAllRows();
  if (!listColumnsInserted_) {
    listColumnsInserted_ = true;
    // Together as wide as the list of the template's size; the name column takes what
    // the window grows by.
    window_.InsertColumn(kNameColumn, "Filename", 175);
    window_.InsertColumn(kTypeColumn, "File Type", 75);
    window_.InsertColumn(kStatusColumn, "Status", 110);
    window_.InsertColumn(kDateColumn, "Date", 130);
    window_.InsertColumn(kSizeColumn, "Size", 70);
  }
  const std::vector<bool> copied = RecordedCopies();
  listedRows_ = catalogue_.entries.size();
  shownCopied_ = copied;
  changedByJob_.assign(listedRows_, false);
  int row = 0;
  for (const FileEntry& entry : catalogue_.entries) {
    const bool already = copied[static_cast<std::size_t>(row)];
    window_.InsertRow(row, entry.sourcePath);
    window_.SetCell(row, kTypeColumn, FileTypeText(entry));
    window_.SetCell(row, kStatusColumn, already ? kAlreadyCopiedStatus : kOnCameraStatus);
    window_.SetCell(row, kDateColumn, DateText(entry));
    window_.SetCell(row, kSizeColumn, SizeText(entry));
    const auto kept = keptChecks.find(entry.sourcePath);
    window_.SetRowChecked(row, kept != keptChecks.end() ? kept->second : !already);
    if (entry.needsAspectFix) window_.SetText(IDC_NOTE, kAspectNote);
    ++row;
  }
  ShowPictures();
}

void MainWindow::ShowPictures() {
  if (options_.thumbnails == 0) return;
  std::vector<RowPicture> rows;
  for (std::size_t i = 0; i < listedRows_ && i < catalogue_.entries.size(); ++i) {
    const FileEntry& entry = catalogue_.entries[i];
    rows.push_back({static_cast<int>(i), entry.sourcePath, entry.isImage, entry.needsAspectFix});
  }
  if (!rows.empty()) window_.ShowRowPictures(rows);
}

void MainWindow::OnRowActivated(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= listedRows_ ||
      static_cast<std::size_t>(row) >= catalogue_.entries.size()) {
    return;
  }
  const FileEntry& entry = catalogue_.entries[static_cast<std::size_t>(row)];
  window_.OpenFile(entry.sourcePath, entry.isImage);
}

std::vector<bool> MainWindow::RecordedCopies() {
  statusDestination_ = options_.destination;
  const CopyOptions options = CopyOptionsOf(options_);
  statusFolders_ = options.folderPattern;
  return AlreadyCopiedFrom(catalogue_, platform::OffloadRecordPath().value_or(std::string()),
                           options);
}

void MainWindow::ShowRecordedStatuses() {
  const std::vector<bool> copied = RecordedCopies();
  // Only rows whose status changes are shown again: the others keep their check boxes as
  // the user left them.
  for (std::size_t i = 0; i < listedRows_ && i < copied.size(); ++i) {
    if (!changedByJob_[i] && shownCopied_[i] == copied[i]) continue;
    const int row = static_cast<int>(i);
    window_.SetCell(row, 2, copied[i] ? kAlreadyCopiedStatus : kOnCameraStatus);
    window_.SetRowChecked(row, !copied[i]);
    shownCopied_[i] = copied[i];
    changedByJob_[i] = false;
  }
}

void MainWindow::OnDestinationChanged() {
  // A job's rows keep their statuses; a scan's list is filled when it ends.
  if (flags_.copyInProgress != 0 || workerRunning_ || scanning_ || quitting_ || destroying_) {
    return;
  }
  // The day folders are where the copies are looked for too.
  if (!listColumnsInserted_ || (options_.destination == statusDestination_ &&
                                CopyOptionsOf(options_).folderPattern == statusFolders_)) {
    return;
  }
  ShowRecordedStatuses();
}

void MainWindow::RunScan() {
  window_.StopRowPictures();
  scanning_ = true;
  flags_.scanDone = 0;
  ScanSources sources = DefaultScanSources();
  sources.firstCard = firstCard_;
  try {
    window_.RunScanWindow([this, sources] { ScanThread(catalogue_, flags_, sources); },
                          flags_.scanDone);
  } catch (...) {
    // A scan that failed leaves the window as one that ended: Rescan tries again.
    flags_.scanDone = 0;
    scanning_ = false;
    throw;
  }
  flags_.scanDone = 0;
  scanning_ = false;
}

void MainWindow::OnVolumesChanged() {
  if (quitting_ || destroying_) return;
  // A job's thread that has not ended yet may still show its closing box.
  if (flags_.copyInProgress != 0 || scanning_ || workerRunning_) {
    volumesChanged_ = true;
    return;
  }
  Rescan();
}

void MainWindow::Rescan() {
  FinishEndedJob();
  do {
    volumesChanged_ = false;
    // The user's checks stay on the files that are listed again.
    std::map<std::string, bool> checks;
    for (std::size_t i = 0; i < listedRows_ && i < catalogue_.entries.size(); ++i) {
      checks[catalogue_.entries[i].sourcePath] = window_.IsRowChecked(static_cast<int>(i));
    }
    RunScan();
    FillFileList(checks);
  } while (volumesChanged_ && !quitting_ && !destroying_);
}

void MainWindow::OnJobEnded() {
  if (quitting_ || destroying_ || workerRunning_) return;
  FinishEndedJob();
  // Copy was disabled while it had the focus; Enter should start the next job, not quit.
  window_.Focus(IDC_COPY);
  // A destination typed while the job ran.
  OnDestinationChanged();
  if (volumesChanged_) {
    Rescan();
  } else {
    ShowPictures();
  }
}

void MainWindow::Browse() {
  std::string text = window_.GetText(IDC_DESTINATION);
  auto chosen = window_.BrowseForFolder(text == defaultDestination_ ? std::string() : text);
  if (!chosen) return;
  if (chosen->size() > kMaxDestination) {
    // Cutting the path would send the copies to some other folder.
    window_.ShowMessage(MessageKind::Note, "Destination Folder",
                        fmt::format("The path of the chosen folder is longer than {} "
                                    "characters.\r\nPlease choose a folder with a shorter path.",
                                    kMaxDestination));
    return;
  }
  options_.destination = NormalDestination(*chosen);
  window_.SetText(IDC_DESTINATION, *chosen);
  OnDestinationChanged();
}

void MainWindow::FinishEndedJob() {
  // A job that has ended may still be on its last window call (its closing message box):
  // serve it, then let the thread go.
  while (workerRunning_) window_.ServeEvents(5ms);
  if (worker_.joinable()) worker_.join();
}

void MainWindow::StartCopyJob() {
  // One job at a time, and never while a scan still fills the catalogue.
  if (flags_.copyInProgress != 0 || scanning_) return;
  FinishEndedJob();
  // The options as they are now hold for the whole job: the controls that change them are
  // off while it runs.
  CopyOptions options = CopyOptionsOf(options_);
  options.offloadRecord = platform::OffloadRecordPath().value_or(std::string());
  // The job takes the checked rows only; an entry the list does not show (none once the list
  // is filled) is taken as it always was.
  for (std::size_t i = 0; i < catalogue_.entries.size(); ++i) {
    catalogue_.entries[i].chosen = i >= listedRows_ || window_.IsRowChecked(static_cast<int>(i));
  }
  // A job never waits for pictures: their reading of the card stops until it has ended.
  window_.StopRowPictures();
  // Set here as well as by the job, so that a close right after Copy asks first.
  flags_.copyInProgress = 1;
  workerRunning_ = true;
  try {
    worker_ = std::thread([this, options, alive = std::weak_ptr<int>(alive_)] {
      JobWindow events(window_, options);
      events.NoteChangedRows(&changedByJob_);
      // What stops the job unforeseen (no memory, a window call that failed) ends on the
      // user-interface thread, as a throw there would: the front end shows it.
      std::exception_ptr failure;
      try {
        CopyWorker(events, catalogue_, options, flags_);
      } catch (...) {
        failure = std::current_exception();
        flags_.copyInProgress = 0;
      }
      workerRunning_ = false;
      // The window outlives this logic and its joins of this thread, so it can take a call
      // that finds the logic gone.
      window_.Post([this, alive, options, failure] {
        if (!alive.expired()) {
          if (failure) JobWindow(window_, options).JobStopped();
          OnJobEnded();
        }
        if (failure) std::rethrow_exception(failure);
      });
    });
  } catch (const std::system_error&) {
    // No thread to be had (low on memory): nothing was started, and Copy may be tried again.
    flags_.copyInProgress = 0;
    workerRunning_ = false;
    window_.ShowMessage(MessageKind::Note, "Copy", kNoThreadText);
  }
}

}  // namespace camdrop
