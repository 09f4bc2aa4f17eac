/*
 * Hands each line to the callback as a view, straight from the block when it starts and ends
 * there, else from started_, so a callback must copy what it keeps.
 */
#include "common/text_lines.h"

namespace camdrop {
namespace {

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

void ForEachLine(std::string_view text, const LineCallback& each) {
  LineSplitter lines;
  lines.Feed(text, each);
  lines.Finish(each);
}

void LineSplitter::Feed(std::string_view block, const LineCallback& each) {
  for (std::size_t end; (end = block.find('\n')) != std::string_view::npos;) {
    if (started_.empty()) {
      each(WithoutCarriageReturn(block.substr(0, end)));
    } else {
      started_.append(block.substr(0, end));
      // Trimmed only after joining, so a CRLF cut between blocks, "a\r" then "\n", still gives
      // "a".
      each(WithoutCarriageReturn(started_));
      started_.clear();
    }
    block.remove_prefix(end + 1);
  }
  started_.append(block);
}

void LineSplitter::Finish(const LineCallback& each) {
  if (!started_.empty()) each(WithoutCarriageReturn(started_));
  started_.clear();
}

}  // namespace camdrop
