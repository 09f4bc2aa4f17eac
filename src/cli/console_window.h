// The Window port on a console, for running the copy job without a window. Each status
// change is one line on standard output ("NAME: Copying", "NAME: Failed (reason)"); on a
// terminal the progress is one line redrawn on standard error; the overwrite question is
// answered by a flag or asked on the terminal. Single-threaded: the job runs on the thread
// that uses this window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"
#include "cli/progress_line.h"

namespace camdrop::cli {

struct ConsoleSettings {
  std::FILE* out = stdout;            // status lines and boxes
  std::FILE* errors = stderr;         // boxes that refuse the job
  std::FILE* progress = nullptr;      // a terminal for the progress line, or none
  bool quiet = false;                 // only failures
  std::optional<bool> answer;         // to every question; nothing: ask on a terminal, else No
};

class ConsoleWindow final : public Window {
 public:
  explicit ConsoleWindow(const ConsoleSettings& settings);

  // The job's totals for the progress line: the rows inserted so far and their sizes.
  void StartJob();
  // The rows whose status became "Done", their bytes, and the rows that became "Failed".
  int DoneFiles() const { return doneFiles_; }
  std::uint64_t DoneBytes() const { return doneBytes_; }
  int FailedFiles() const { return failedFiles_; }
  // Erases the progress line, so that a summary can follow.
  void ClearProgress() { progress_.Clear(); }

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
  void ReportFailure(int row, const std::string& reason) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  void AddTooltip(int controlId, const char* text) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  void RunScanWindow(const std::function<void()>& scan,
                     const std::atomic<int>& scanDone) override;
  void Quit() override;
  void ServeEvents(std::chrono::milliseconds duration) override;

 private:
  struct Row {
    std::string file;
    std::uint64_t size = 0;
    std::string failure;  // why it failed, once known
  };

  Row* RowAt(int row);
  void PrintLine(const std::string& line);

  ConsoleSettings settings_;
  ProgressLine progress_;
  int progressRow_ = -1;  // the row whose file the progress line shows
  int doneFiles_ = 0, failedFiles_ = 0;
  std::uint64_t doneBytes_ = 0;
  std::map<int, bool> checks_;
  std::map<int, std::string> texts_;
  std::vector<Row> rows_;
};

}  // namespace camdrop::cli
