#include "cli/console_window.h"

#include <thread>

#include "platform/platform.h"

namespace camdrop::cli {
namespace {

// Message texts use CR LF line ends, as the window's boxes want them.
std::string ConsoleText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

}  // namespace

ConsoleWindow::ConsoleWindow(std::FILE* out, std::optional<bool> answer)
    : out_(out), answer_(answer), terminal_(platform::IsTerminal(out)) {}

void ConsoleWindow::SetCheck(int controlId, bool checked) { checks_[controlId] = checked; }
bool ConsoleWindow::IsChecked(int controlId) { return checks_[controlId]; }
void ConsoleWindow::SetText(int controlId, const std::string& text) { texts_[controlId] = text; }
std::string ConsoleWindow::GetText(int controlId) { return texts_[controlId]; }
void ConsoleWindow::Enable(int, bool) {}

void ConsoleWindow::SetProgress(int percent) {
  if (terminal_) {
    if (percent == 0) {
      // The operation starts or ends: clear the line for what comes next.
      if (progressShown_) std::fprintf(out_, "\r%*s\r", 60, "");
      progressShown_ = false;
    } else {
      int filled = percent < 0 ? 0 : percent > 100 ? 40 : percent * 40 / 100;
      std::fprintf(out_, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                   std::string(static_cast<std::size_t>(40 - filled), ' ').c_str(), percent);
      progressShown_ = true;
    }
  } else if (percent != 0 && percent != lastPercent_) {
    std::fprintf(out_, "%d%%\n", percent);
  }
  lastPercent_ = percent;
  std::fflush(out_);
}

void ConsoleWindow::EndProgressLine() {
  if (progressShown_) std::fputc('\n', out_);
  progressShown_ = false;
}

void ConsoleWindow::DeleteAllRows() { rows_.clear(); }
void ConsoleWindow::InsertColumn(int, const std::string&, int) {}

void ConsoleWindow::InsertRow(int row, const std::string& text) {
  if (row < 0 || row > static_cast<int>(rows_.size())) row = static_cast<int>(rows_.size());
  rows_.insert(rows_.begin() + row, text);
}

void ConsoleWindow::SetCell(int row, int column, const std::string& text) {
  if (column != 2) return;
  EndProgressLine();
  const std::string& file =
      row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)]
                                                       : std::to_string(row);
  std::fprintf(out_, "%s: %s\n", file.c_str(), text.c_str());
  std::fflush(out_);
}

bool ConsoleWindow::AskYesNo(const std::string& caption, const std::string& text) {
  EndProgressLine();
  std::fprintf(out_, "%s: %s\n", caption.c_str(), ConsoleText(text).c_str());
  bool yes = false;
  if (answer_) {
    yes = *answer_;
  } else if (platform::IsTerminal(stdin)) {
    std::fprintf(out_, "[y/N] ");
    std::fflush(out_);
    char line[64] = {};
    if (std::fgets(line, sizeof line, stdin) != nullptr) yes = line[0] == 'y' || line[0] == 'Y';
  }
  std::fprintf(out_, "%s\n", yes ? "Yes" : "No");
  std::fflush(out_);
  return yes;
}

void ConsoleWindow::ShowMessage(const std::string& caption, const std::string& text) {
  EndProgressLine();
  std::fprintf(out_, "%s: %s\n", caption.c_str(), ConsoleText(text).c_str());
  std::fflush(out_);
}

void ConsoleWindow::AddTooltip(int, const char*) {}

std::optional<std::string> ConsoleWindow::BrowseForFolder(const std::string&) {
  return std::nullopt;
}

void ConsoleWindow::RunScanWindow(const std::function<void()>& scan,
                                  const std::atomic<int>&) {
  scan();
}

void ConsoleWindow::Quit() {}

void ConsoleWindow::ServeEvents(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace camdrop::cli
