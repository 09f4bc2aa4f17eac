// The progress of a job on a terminal: one line, redrawn in place, with the file, its step,
// the percent, the speed and time left of the step, and the job's total:
//   MOV001.MOD  Copying  42%  31.5 MB/s  0:12 left  |  3 of 24 files, 1.2 of 4.0 GB
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace camdrop::cli {

// What one drawing of the line shows.
struct ProgressFacts {
  std::string file;  // shown by its last path component
  std::string step;
  int percent = 0;
  double bytesPerSecond = 0;  // 0: not known yet
  double secondsLeft = -1;    // below 0: not known yet
  int filesDone = 0, files = 0;
  std::uint64_t bytesDone = 0, bytes = 0;
};

inline constexpr std::size_t kDefaultTerminalWidth = 80;

// The text of the line, without line ends, shorter than `width` columns.
std::string ProgressText(const ProgressFacts& facts, std::size_t width = kDefaultTerminalWidth);

// The width to fit: COLUMNS when it is set, else the size of `terminal` (may be null),
// else 80.
std::size_t TerminalWidth(std::FILE* terminal);

// "812 KB", "31.5 MB", "4.0 GB" (powers of 1000, as disks are sold).
std::string SizeText(std::uint64_t bytes);

// Standard error when it is a terminal, else null: piped output gets no progress at all.
std::FILE* ProgressTerminal();

class ProgressLine {
 public:
  // `terminal` null: nothing is ever drawn.
  explicit ProgressLine(std::FILE* terminal);

  void StartJob(int files, std::uint64_t bytes);
  void StartFile(const std::string& name, std::uint64_t size);
  void StartStep(const std::string& step);
  // Redraws the line when the percent has changed; 0 (an operation's start or end) draws
  // nothing.
  void Show(int percent);
  // The file is over (done or failed): it counts to the job's total.
  void FinishFile();
  // Erases the line, so that other output can take its place.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* terminal_;
  std::size_t width_;
  ProgressFacts facts_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t fileBytesCounted_ = 0;  // of the current file, in the job's total
  Clock::time_point stepStart_;
  int shownPercent_ = -1;
  std::size_t shownWidth_ = 0;  // characters on the screen now; 0: no line
};

}  // namespace camdrop::cli
