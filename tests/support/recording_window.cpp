/*
 * Carries out window calls on the constructing thread, keeps a text log and the resulting control
 * state, and gives the answers a test has scripted. Calls from other threads travel through
 * queue_, guarded by queueMutex_, and run when the window's thread is in ServeEvents; mutex_
 * guards the log, the control state and the script. Scripted actions are taken out under mutex_
 * but run after its release, so they can call the window again. The inspection getters lock mutex_
 * directly and so need no thread to be serving events.
 */
#include "support/recording_window.h"

#include <algorithm>
#include <future>

#include "app/control_ids.h"

namespace camdrop::test {

// The constructing thread stays the window's thread for good, so it must also be the one that
// later calls ServeEvents.
RecordingWindow::RecordingWindow()
    : windowThread_(std::this_thread::get_id()), size_(MAIN_DIALOG_WIDTH, MAIN_DIALOG_HEIGHT) {}

// Calls from another thread wait in the queue until ServeEvents carries them out.
template <typename F>
auto RecordingWindow::OnWindowThread(F call) -> decltype(call()) {
  // The window's own thread must not queue and wait: the ServeEvents that would run the call is on
  // this same thread.
  if (std::this_thread::get_id() == windowThread_) return call();
  // The task carries the call's return value, or an exception it throws, back to the waiting
  // thread through the future.
  std::packaged_task<decltype(call())()> task(std::move(call));
  auto result = task.get_future();
  {
    std::lock_guard lock(queueMutex_);
    // A packaged_task can't be copied, while std::function needs a copyable target, so the queue
    // gets a lambda that refers to the local task. The reference holds because this frame stays
    // blocked in result.get() until the call has produced its result.
    queue_.push_back([&task] { task(); });
  }
  queueChanged_.notify_all();
  // Waits without limit until the window's thread serves the queue, so a caller must not hold
  // mutex_ here: the queued call locks it.
  return result.get();
}

// Expects the caller to hold mutex_, which is not recursive and so can't be locked again here.
void RecordingWindow::Record(std::string line) { calls_.push_back(std::move(line)); }

// Must be called with mutex_ released, since an action may call the window's methods or script
// further actions, and these lock it.
void RecordingWindow::Fire(std::vector<std::function<void()>> actions) {
  for (auto& action : actions) action();
}

void RecordingWindow::SetCheck(int controlId, bool checked) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("SetCheck " + std::to_string(controlId) + " " + (checked ? "1" : "0"));
    checks_[controlId] = checked;
  });
}

bool RecordingWindow::IsChecked(int controlId) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("IsChecked " + std::to_string(controlId));
    // A control that was never set reads as unchecked; operator[] adds it to the map as false.
    return checks_[controlId];
  });
}

void RecordingWindow::SetText(int controlId, const std::string& text) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("SetText " + std::to_string(controlId) + " " + text);
    texts_[controlId] = text;
  });
}

std::string RecordingWindow::GetText(int controlId) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("GetText " + std::to_string(controlId));
    return texts_[controlId];
  });
}

void RecordingWindow::Enable(int controlId, bool enabled) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("Enable " + std::to_string(controlId) + " " + (enabled ? "1" : "0"));
    enabled_[controlId] = enabled;
  });
}

// Actions match the exact percent: with one waiting for 40, going from 39 to 41 leaves it waiting.
// Those due leave the list before they run, so a second 40 does not run them again, even when an
// action itself sets the progress.
void RecordingWindow::SetProgress(int percent) {
  OnWindowThread([&] {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard lock(mutex_);
      Record("SetProgress " + std::to_string(percent));
      for (auto it = progressActions_.begin(); it != progressActions_.end();) {
        if (it->first == percent) {
          due.push_back(std::move(it->second));
          it = progressActions_.erase(it);
        } else {
          ++it;
        }
      }
    }
    Fire(std::move(due));
  });
}

void RecordingWindow::DeleteAllRows() {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("DeleteAllRows");
    rows_.clear();
    rowChecks_.clear();
  });
}

void RecordingWindow::InsertColumn(int column, const std::string& heading, int widthPixels) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("InsertColumn " + std::to_string(column) + " " + heading + " " +
           std::to_string(widthPixels));
  });
}

void RecordingWindow::InsertRow(int row, const std::string& text) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("InsertRow " + std::to_string(row) + " " + text);
    // Out-of-range rows go to the nearest end: with two rows, row 7 is appended at 2 and row -1
    // goes to 0. The log line keeps the number as it was asked for.
    const int at = std::clamp(row, 0, static_cast<int>(rows_.size()));
    rows_.insert(rows_.begin() + at, std::vector<std::string>{text});
    // rowChecks_ has to grow at the same place as rows_, or the checks would belong to the wrong
    // rows.
    rowChecks_.insert(rowChecks_.begin() + at, false);
  });
}

void RecordingWindow::SetRowChecked(int row, bool checked) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("SetRowChecked " + std::to_string(row) + " " + (checked ? "1" : "0"));
    // A row that does not exist is logged but changes nothing.
    if (row >= 0 && row < static_cast<int>(rowChecks_.size())) {
      rowChecks_[static_cast<std::size_t>(row)] = checked;
    }
  });
}

// Unlike IsChecked, this leaves no line in the log; a row out of range counts as unchecked.
bool RecordingWindow::IsRowChecked(int row) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    return row >= 0 && row < static_cast<int>(rowChecks_.size()) &&
           rowChecks_[static_cast<std::size_t>(row)];
  });
}

void RecordingWindow::SetCell(int row, int column, const std::string& text) {
  OnWindowThread([&] {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard lock(mutex_);
      Record("SetCell " + std::to_string(row) + " " + std::to_string(column) + " " + text);
      if (row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0) {
        auto& cells = rows_[static_cast<std::size_t>(row)];
        // Rows start with one cell and grow on demand: writing column 2 first makes three cells,
        // with cell 1 empty.
        if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1u);
        cells[static_cast<std::size_t>(column)] = text;
      }
      // The match uses the row number and text of the call alone, so an action for "0 Copying"
      // runs even if row 0 was never inserted.
      if (column == 2) {
        const std::string key = std::to_string(row) + " " + text;
        for (auto it = statusActions_.begin(); it != statusActions_.end();) {
          if (it->first == key) {
            due.push_back(std::move(it->second));
            it = statusActions_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
    Fire(std::move(due));
  });
}

bool RecordingWindow::AskYesNo(const std::string& caption, const std::string& text) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("AskYesNo " + caption);
    questions_.emplace_back(caption, text);
    // Each question uses up one queued answer; an empty queue means No. Queued choices are left
    // for AskChoice.
    bool yes = !answers_.empty() && answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return yes;
  });
}

int RecordingWindow::AskChoice(const std::string& caption, const std::string& text,
                               const std::vector<std::string>& buttons, int escapeButton) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    std::string line = "AskChoice " + caption;
    for (std::size_t i = 0; i < buttons.size(); ++i) line += (i == 0 ? " " : "|") + buttons[i];
    Record(line);
    questions_.emplace_back(caption, text);
    // A queued choice wins over the yes/no answers and leaves those untouched. It is used up even
    // when no button has its text, and then the result is escapeButton.
    if (!choices_.empty()) {
      const std::string wanted = choices_.front();
      choices_.pop_front();
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == wanted) return static_cast<int>(i);
      }
      return escapeButton;
    }
    bool yes = !answers_.empty() && answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return yes ? 0 : escapeButton;
  });
}

void RecordingWindow::ShowMessage(MessageKind kind, const std::string& caption,
                                  const std::string& text) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("ShowMessage " + caption);
    messages_.emplace_back(caption, text);
    // Pushed under the same lock as the message, so that both vectors keep matching indexes.
    messageKinds_.push_back(kind);
  });
}

void RecordingWindow::AddTooltip(int controlId, const char* text) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("AddTooltip " + std::to_string(controlId) + " " + (text ? text : "(none)"));
  });
}

// Rows are joined into one line, such as "ShowRowPictures 0:a.jpg image wide 1:b.mp4".
void RecordingWindow::ShowRowPictures(const std::vector<RowPicture>& rows) {
  OnWindowThread([&] {
    std::string line = "ShowRowPictures";
    for (const RowPicture& row : rows) {
      line += " " + std::to_string(row.row) + ":" + row.sourcePath;
      if (row.isImage) line += " image";
      if (row.asWidescreen) line += " wide";
    }
    std::lock_guard lock(mutex_);
    Record(line);
  });
}

void RecordingWindow::StopRowPictures() {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("StopRowPictures");
  });
}

void RecordingWindow::OpenFile(const std::string& path, bool isImage) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("OpenFile " + path + (isImage ? " image" : " video"));
  });
}

void RecordingWindow::NotifyJobEnded(const std::string& summary) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("NotifyJobEnded " + summary);
  });
}

std::optional<std::string> RecordingWindow::BrowseForFolder(const std::string& initialFolder) {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("BrowseForFolder " + initialFolder);
    lastBrowseFolder_ = initialFolder;
    // The choice is copied, not used up, so each later call gets the same folder until
    // SetFolderChoice replaces it.
    return folderChoice_;
  });
}

// Call this on the window's thread, as elsewhere ServeEvents only sleeps. The scan's window calls
// are served while scanDone is 0; join serves none, so the scan must make its last window call
// before it sets scanDone.
void RecordingWindow::RunScanWindow(const std::function<void()>& scan,
                                    const std::atomic<int>& scanDone) {
  std::function<void()> during, job;
  {
    std::lock_guard lock(mutex_);
    Record("RunScanWindow");
    during = whileScanning_;
    // Both functions are copied so that mutex_ can be released before they run; the window calls
    // they make need it.
    job = replacementScan_ ? replacementScan_ : scan;
  }
  std::thread scanThread(job);
  if (during) during();
  while (scanDone == 0) ServeEvents(std::chrono::milliseconds(5));
  scanThread.join();
  std::lock_guard lock(mutex_);
  Record("ScanWindowClosed");
}

void RecordingWindow::Quit() {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("Quit");
    ++quits_;
  });
}

// On the window's thread this runs calls in queue order and returns once the deadline has passed
// with the queue empty, so waiting calls can stretch it beyond `duration`.
void RecordingWindow::ServeEvents(std::chrono::milliseconds duration) {
  if (std::this_thread::get_id() != windowThread_) {
    std::this_thread::sleep_for(duration);
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    std::function<void()> call;
    {
      std::unique_lock lock(queueMutex_);
      if (!queueChanged_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
        return;
      }
      call = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run with queueMutex_ released and the entry already removed, so the call can Post, or serve
    // events itself, without a deadlock or running twice.
    call();
  }
}

void RecordingWindow::QueueChoices(std::vector<std::string> buttons) {
  std::lock_guard lock(mutex_);
  for (std::string& button : buttons) choices_.push_back(std::move(button));
}

// Adds to answers still waiting rather than replacing them.
void RecordingWindow::QueueAnswers(std::vector<bool> answers) {
  std::lock_guard lock(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void RecordingWindow::SetFolderChoice(std::optional<std::string> folder) {
  std::lock_guard lock(mutex_);
  folderChoice_ = std::move(folder);
}

void RecordingWindow::OnStatus(int row, const std::string& text, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // The key must be built just as SetCell builds its own, for example "0 Done".
  statusActions_.emplace_back(std::to_string(row) + " " + text, std::move(action));
}

// Does not wait, and queues even when called on the window's thread, so the action runs only once
// events are served.
void RecordingWindow::Post(std::function<void()> action) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(action));
  }
  queueChanged_.notify_all();
}

void RecordingWindow::OnProgress(int percent, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  progressActions_.emplace_back(percent, std::move(action));
}

void RecordingWindow::WhileScanning(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  whileScanning_ = std::move(action);
}

void RecordingWindow::ReplaceScan(std::function<void()> scan) {
  std::lock_guard lock(mutex_);
  replacementScan_ = std::move(scan);
}

bool RecordingWindow::ServeUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // `done` is tested before the clock, so a condition met during the last slice still counts as
  // success. It runs without a lock and may use the inspection methods.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ServeEvents(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> RecordingWindow::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> RecordingWindow::CallsStartingWith(const std::string& prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> found;
  for (const auto& call : calls_) {
    // Searching from position 0 alone makes this a prefix test. The prefix "SetCell 1" also finds
    // row 10, so end it with a space to pick one row.
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  }
  return found;
}

// Read from the log, so texts survive DeleteAllRows. CallsStartingWith takes mutex_, which must
// therefore not be held here.
std::vector<std::string> RecordingWindow::Statuses(int row) const {
  std::string prefix = "SetCell " + std::to_string(row) + " 2 ";
  std::vector<std::string> found;
  for (const auto& call : CallsStartingWith(prefix)) found.push_back(call.substr(prefix.size()));
  return found;
}

std::vector<std::pair<std::string, std::string>> RecordingWindow::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<MessageKind> RecordingWindow::MessageKinds() const {
  std::lock_guard lock(mutex_);
  return messageKinds_;
}

std::vector<std::pair<std::string, std::string>> RecordingWindow::Questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

// Looks the control up without logging or adding an entry, so a test's check does not alter what
// it inspects.
bool RecordingWindow::Checked(int controlId) const {
  std::lock_guard lock(mutex_);
  auto it = checks_.find(controlId);
  return it != checks_.end() && it->second;
}

std::string RecordingWindow::Text(int controlId) const {
  std::lock_guard lock(mutex_);
  auto it = texts_.find(controlId);
  return it == texts_.end() ? std::string() : it->second;
}

std::optional<bool> RecordingWindow::Enabled(int controlId) const {
  std::lock_guard lock(mutex_);
  auto it = enabled_.find(controlId);
  if (it == enabled_.end()) return std::nullopt;
  return it->second;
}

// A missing row or column gives an empty string, the same as an empty cell.
std::string RecordingWindow::Cell(int row, int column) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  if (column < 0 || column >= static_cast<int>(cells.size())) return {};
  return cells[static_cast<std::size_t>(column)];
}

void RecordingWindow::SetWindowSize(int width, int height) {
  OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    Record("SetWindowSize " + std::to_string(width) + " " + std::to_string(height));
    size_ = {width, height};
  });
}

std::pair<int, int> RecordingWindow::WindowSize() {
  return OnWindowThread([&] {
    std::lock_guard lock(mutex_);
    return size_;
  });
}

int RecordingWindow::RowCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

int RecordingWindow::QuitCount() const {
  std::lock_guard lock(mutex_);
  return quits_;
}

std::optional<std::string> RecordingWindow::LastBrowseFolder() const {
  std::lock_guard lock(mutex_);
  return lastBrowseFolder_;
}

}  // namespace camdrop::test
