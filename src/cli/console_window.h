// The Window port on a console, for running the copy job without a window. Status changes
// are printed one per line; progress is a line redrawn in place on a terminal and plain
// lines otherwise; the overwrite question is answered by a flag or asked on the terminal.
// Single-threaded: the job runs on the thread that uses this window.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"

namespace camdrop::cli {

class ConsoleWindow final : public Window {
 public:
  // `answer`: the answer to every question; nothing: ask when standard input is a terminal,
  // otherwise No.
  ConsoleWindow(std::FILE* out, std::optional<bool> answer);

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
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  void AddTooltip(int controlId, const char* text) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  void RunScanWindow(const std::function<void()>& scan,
                     const std::atomic<int>& scanDone) override;
  void Quit() override;
  void ServeEvents(std::chrono::milliseconds duration) override;

 private:
  void EndProgressLine();

  std::FILE* out_;
  std::optional<bool> answer_;
  bool terminal_;
  bool progressShown_ = false;  // a progress line is on the screen, not yet ended
  int lastPercent_ = 0;
  std::map<int, bool> checks_;
  std::map<int, std::string> texts_;
  std::vector<std::string> rows_;
};

}  // namespace camdrop::cli
