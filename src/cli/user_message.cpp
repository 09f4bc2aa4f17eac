/*
 * Writes messages for the user and flattens multi-line text, holding each break back until an
 * ordinary character follows.
 */
#include "cli/user_message.h"

namespace camdrop::cli {

void TellUser(const std::string& message, std::FILE* stream) {
  std::fprintf(stream, "%s: %s\n", kProgramName, message.c_str());
  std::fflush(stream);
}

std::string OneLine(const std::string& boxText) {
  std::string line;
  bool atBreak = false;
  for (char c : boxText) {
    if (c == '\r' || c == '\n') {
      atBreak = true;
      continue;
    }
    // Leading and trailing breaks vanish; "a\r\n\r\nb" gives "a b".
    if (atBreak && !line.empty() && line.back() != ' ') line += ' ';
    atBreak = false;
    line += c;
  }
  return line;
}

}  // namespace camdrop::cli
