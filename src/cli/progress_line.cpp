#include "cli/progress_line.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <fmt/format.h>

#include "platform/environment.h"
#include "platform/terminal_size.h"

namespace camdrop::cli {
namespace {

constexpr std::size_t kMaxNameWidth = 28;

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A long name would push the line past the terminal's width, and a wrapped line can't
  // be redrawn with a carriage return.
  if (name.size() > kMaxNameWidth) name = name.substr(0, kMaxNameWidth - 3) + "...";
  return name;
}

std::string DurationText(double seconds) {
  auto whole = static_cast<long long>(seconds + 0.5);
  if (whole >= 3600)
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

struct SizeUnit {
  double divisor;
  const char* name;
};

SizeUnit UnitOf(std::uint64_t bytes) {
  SizeUnit units[] = {{1, "bytes"}, {1e3, "KB"}, {1e6, "MB"}, {1e9, "GB"}, {1e12, "TB"}};
  std::size_t i = 0;
  while (i + 1 < std::size(units) && static_cast<double>(bytes) >= units[i + 1].divisor) ++i;
  return units[i];
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  SizeUnit unit = UnitOf(bytes);
  if (unit.divisor == 1) return fmt::format("{} bytes", bytes);
  return fmt::format("{:.1f} {}", static_cast<double>(bytes) / unit.divisor, unit.name);
}

std::string ProgressText(const ProgressFacts& facts, std::size_t width) {
  const std::string percent = fmt::format("  {:3}%", facts.percent);
  std::string speed, left;
  if (facts.bytesPerSecond > 0) speed = fmt::format("  {:.1f} MB/s", facts.bytesPerSecond / 1e6);
  if (facts.secondsLeft >= 0) left = fmt::format("  {} left", DurationText(facts.secondsLeft));
  const std::string files = fmt::format("  |  {} of {} files", facts.filesDone, facts.files);
  // Both sizes in the unit of the larger, so "1.2 of 4.0 GB" reads at a glance.
  SizeUnit unit = UnitOf(facts.bytes);
  std::string totals =
      unit.divisor == 1 ? fmt::format("{}, {} of {} bytes", files, facts.bytesDone, facts.bytes)
                        : fmt::format("{}, {:.1f} of {:.1f} {}", files,
                                      static_cast<double>(facts.bytesDone) / unit.divisor,
                                      static_cast<double>(facts.bytes) / unit.divisor, unit.name);

  // A line as wide as the terminal wraps, and a wrapped line can't be redrawn with a
  // carriage return. What doesn't fit goes: the job's sizes, then its file count, which the
  // status lines tell too; only then the step's speed, its time left, and the end of the
  // name.
  std::string name = BaseName(facts.file);
  const std::size_t room = width > 1 ? width - 1 : 0;
  auto length = [&] {
    return name.size() + 2 + facts.step.size() + percent.size() + speed.size() + left.size() +
           totals.size();
  };
  if (length() > room) totals = files;
  if (length() > room) totals.clear();
  if (length() > room) speed.clear();
  if (length() > room) left.clear();
  if (length() > room) {
    std::size_t over = length() - room;
    name = over + 3 < name.size() ? name.substr(0, name.size() - over - 3) + "..." : "";
  }
  std::string text = name + "  " + facts.step + percent + speed + left + totals;
  if (text.size() > room) text.resize(room);
  return text;
}

std::size_t TerminalWidth(std::FILE* terminal) {
  // COLUMNS given to this run is the user's choice, and wins (as POSIX has it); shells
  // keep it without exporting it, so the terminal's own size comes next.
  if (auto columns = platform::GetEnv("COLUMNS")) {
    int value = std::atoi(columns->c_str());
    if (value >= 20) return static_cast<std::size_t>(value);
  }
  if (auto columns = platform::TerminalColumns(terminal)) return *columns;
  return kDefaultTerminalWidth;
}

std::FILE* ProgressTerminal() { return platform::IsTerminal(stderr) ? stderr : nullptr; }

ProgressLine::ProgressLine(std::FILE* terminal)
    : terminal_(terminal), width_(TerminalWidth(terminal)) {}

void ProgressLine::StartJob(int files, std::uint64_t bytes) {
  facts_.files = files;
  facts_.bytes = bytes;
  facts_.filesDone = 0;
  facts_.bytesDone = 0;
}

void ProgressLine::StartFile(const std::string& name, std::uint64_t size) {
  facts_.file = name;
  fileSize_ = size;
  fileBytesCounted_ = 0;
}

void ProgressLine::StartStep(const std::string& step) {
  facts_.step = step;
  facts_.percent = 0;
  stepStart_ = Clock::now();
  shownPercent_ = -1;
}

void ProgressLine::Show(int percent) {
  // Progress callbacks give 0 as an operation starts and once more as it ends.
  if (terminal_ == nullptr || percent == 0 || percent == shownPercent_) return;
  shownPercent_ = percent;
  int clamped = std::clamp(percent, 0, 100);
  facts_.percent = clamped;

  // A file's later steps (repair, split) read it again: it counts once, by its furthest
  // step.
  std::uint64_t stepBytes = fileSize_ / 100 * static_cast<std::uint64_t>(clamped) +
                            fileSize_ % 100 * static_cast<std::uint64_t>(clamped) / 100;
  if (stepBytes > fileBytesCounted_) {
    facts_.bytesDone += stepBytes - fileBytesCounted_;
    fileBytesCounted_ = stepBytes;
  }

  double seconds = std::chrono::duration<double>(Clock::now() - stepStart_).count();
  facts_.bytesPerSecond = 0;
  facts_.secondsLeft = -1;
  if (seconds > 0.2 && stepBytes > 0) {
    facts_.bytesPerSecond = static_cast<double>(stepBytes) / seconds;
    facts_.secondsLeft = static_cast<double>(fileSize_ - stepBytes) / facts_.bytesPerSecond;
  }

  std::string text = ProgressText(facts_, width_);
  // Spaces over what a longer earlier line left on the screen.
  std::size_t width = text.size();
  if (width < shownWidth_) text.append(shownWidth_ - width, ' ');
  std::fprintf(terminal_, "\r%s", text.c_str());
  std::fflush(terminal_);
  shownWidth_ = width;
}

void ProgressLine::FinishFile() {
  facts_.bytesDone += fileSize_ - fileBytesCounted_;
  fileBytesCounted_ = fileSize_;
  ++facts_.filesDone;
}

void ProgressLine::Clear() {
  if (terminal_ == nullptr || shownWidth_ == 0) return;
  std::fprintf(terminal_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
  std::fflush(terminal_);
  shownWidth_ = 0;
  shownPercent_ = -1;
}

}  // namespace camdrop::cli
