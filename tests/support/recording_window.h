// A Window that records every call in order and keeps the state of the controls, for tests
// of the main-window logic and the copy job.
//
// Like the real front ends, it carries out calls made from other threads on its own thread
// (the one that constructed it) inside ServeEvents, and the caller waits until that is done.
// A wait on that thread that does not serve events therefore blocks the job, as it would in
// the real window.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/window.h"

namespace camdrop::test {

class RecordingWindow final : public Window {
 public:
  RecordingWindow();

  void SetCheck(int controlId, bool checked) override;
  bool IsChecked(int controlId) override;
  void SetText(int controlId, const std::string& text) override;
  std::string GetText(int controlId) override;
  void Enable(int controlId, bool enabled) override;
  void SetProgress(int percent) override;
  void DeleteAllRows() override;
  void InsertColumn(int column, const std::string& heading, int widthPixels) override;
  void InsertRow(int row, const std::string& text) override;
  void SetCell(int row, int column, const std::string& text) override;
  void SetRowChecked(int row, bool checked) override;
  bool IsRowChecked(int row) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  // Recorded as "AskChoice CAPTION BUTTON|BUTTON|...", and among Questions().
  int AskChoice(const std::string& caption, const std::string& text,
                const std::vector<std::string>& buttons, int escapeButton) override;
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  void AddTooltip(int controlId, const char* text) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  void RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone) override;
  void Quit() override;
  void ServeEvents(std::chrono::milliseconds duration) override;
  // Recorded as "ShowRowPictures ROW:PATH[ image][ wide] ...", "StopRowPictures",
  // "OpenFile PATH image|video", "NotifyJobEnded SUMMARY".
  void ShowRowPictures(const std::vector<RowPicture>& rows) override;
  void StopRowPictures() override;
  void OpenFile(const std::string& path, bool isImage) override;
  void NotifyJobEnded(const std::string& summary) override;
  // Recorded as "SetWindowSize W H"; WindowSize answers the last size set (at first the
  // template's), as a window the user resized would.
  void SetWindowSize(int width, int height) override;
  std::pair<int, int> WindowSize() override;

  // --- Script ----------------------------------------------------------------------
  // Answers of AskYesNo, in order; once they run out the answer is No.
  // AskChoice takes them too: Yes is its first button, No its escapeButton.
  void QueueAnswers(std::vector<bool> answers);
  // Buttons that AskChoice answers with, by their text ("&Keep Both"), before the answers
  // above.
  void QueueChoices(std::vector<std::string> buttons);
  // What BrowseForFolder returns (nothing: the picker was cancelled).
  void SetFolderChoice(std::optional<std::string> folder);
  // Runs once, on the window's thread, the first time the Status cell (column 2) of `row` is
  // set to `text`, or the bar is set to `percent`.
  void OnStatus(int row, const std::string& text, std::function<void()> action);
  void OnProgress(int percent, std::function<void()> action);
  // RunScanWindow runs `action` on the window's thread while the scan window is up.
  void WhileScanning(std::function<void()> action);
  // RunScanWindow runs `scan` on the scan thread instead of the job it is given; it must set
  // scanDone itself, as the real scan does.
  void ReplaceScan(std::function<void()> scan);

  // Queues `action` to run on the window's thread in ServeEvents, like a posted message:
  // after the call being carried out returns, before the next one from another thread.
  void Post(std::function<void()> action);

  // Serves events until `done` holds; false when it still did not after `timeout`.
  bool ServeUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

  // --- Inspection ------------------------------------------------------------------
  // Every call as one line, e.g. "SetCell 0 2 Copying", "Enable 1003 0", "SetProgress 40".
  std::vector<std::string> Calls() const;
  // The calls whose line starts with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  // The texts written to the Status cell of `row`, in order.
  std::vector<std::string> Statuses(int row) const;
  // Caption and text of each message box and question, in order.
  std::vector<std::pair<std::string, std::string>> Messages() const;
  // The kind of each box in Messages(), in the same order.
  std::vector<MessageKind> MessageKinds() const;
  std::vector<std::pair<std::string, std::string>> Questions() const;

  bool Checked(int controlId) const;
  std::string Text(int controlId) const;
  std::optional<bool> Enabled(int controlId) const;  // nothing: never enabled or disabled
  std::string Cell(int row, int column) const;
  int RowCount() const;
  int QuitCount() const;
  std::optional<std::string> LastBrowseFolder() const;

 private:
  template <typename F>
  auto OnWindowThread(F call) -> decltype(call());
  void Record(std::string line);
  void Fire(std::vector<std::function<void()>> actions);

  const std::thread::id windowThread_;

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::function<void()>> queue_;

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::map<int, bool> checks_;
  std::map<int, std::string> texts_;
  std::map<int, bool> enabled_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> rowChecks_;  // beside rows_
  std::vector<std::pair<std::string, std::string>> messages_;
  std::vector<MessageKind> messageKinds_;
  std::vector<std::pair<std::string, std::string>> questions_;
  std::deque<bool> answers_;
  std::deque<std::string> choices_;
  std::optional<std::string> folderChoice_;
  std::optional<std::string> lastBrowseFolder_;
  std::vector<std::pair<std::string, std::function<void()>>> statusActions_;  // "row text"
  std::vector<std::pair<int, std::function<void()>>> progressActions_;
  std::function<void()> whileScanning_;
  std::function<void()> replacementScan_;
  int quits_ = 0;
  std::pair<int, int> size_;
};

}  // namespace camdrop::test
