// The lines of a text, as the files that the program reads write them (the offload record,
// the mount table, user-dirs.dirs): each line ends at a line feed, a carriage return just
// before its end goes with it (CRLF), and a last line without a line feed is a line as
// well. An empty text, or what follows the last line feed when it is empty, holds no line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace camdrop {

using LineCallback = std::function<void(std::string_view line)>;

// Calls `each` with every line of `text`, in order, without its end.
void ForEachLine(std::string_view text, const LineCallback& each);

// The same for a text read in blocks: a line that spans blocks is handed on whole, once its
// end has come, and the last line by Finish.
class LineSplitter {
 public:
  void Feed(std::string_view block, const LineCallback& each);
  void Finish(const LineCallback& each);

 private:
  std::string started_;  // the part of a line that the blocks so far ended in
};

}  // namespace camdrop
