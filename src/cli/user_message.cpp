/*
 * Writes messages under the program's name, flushing each at once, and flattens box text to one
 * line.
 */
#include "cli/user_message.h"

#include "app/uncaught_error.h"
#include "cli/exit_status.h"

namespace camdrop::cli {

void TellUser(const std::string& message, std::FILE* stream) {
  std::fprintf(stream, "%s: %s\n", kProgramName, message.c_str());
  std::fflush(stream);
}

int TellUncaught(const std::exception_ptr& failure, std::FILE* stream) noexcept {
  std::fprintf(stream, "%s: %s\n", kProgramName, UncaughtErrorText(failure));
  std::fflush(stream);
  return kSomeFailed;
}

std::string OneLine(const std::string& boxText) {
  std::string line;
  bool atBreak = false;
  for (char c : boxText) {
    if (c == '\r' || c == '\n') {
      atBreak = true;
      continue;
    }
    // The space waits for the next character, so "A\r\n\r\nB" becomes "A B" and breaks at either
    // end of the text add nothing.
    if (atBreak && !line.empty() && line.back() != ' ') line += ' ';
    atBreak = false;
    line += c;
  }
  return line;
}

}  // namespace camdrop::cli
