// The user's offload record on the disk: its place beside the settings, and the two ways
// it is used: read whole, and appended one line at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace camdrop::platform {

// Where the record lives: "%LOCALAPPDATA%\Camdrop\offloads.jsonl" on Windows,
// "$XDG_DATA_HOME/camdrop/offloads.jsonl" (default ~/.local/share/camdrop/) on Linux.
// Nothing when the folder is unknown.
std::optional<std::string> OffloadRecordPath();

// Appends `line` to the file at `path` in one write, under an exclusive lock so that two
// programs appending at once never mix their lines, and flushes it to the disk. A file
// whose last line was cut off gets `line` on a fresh line. The file and its folder are
// made when missing; neither is ever reached through a link (symbolic link, junction),
// and anything but a regular file in the file's place is left alone. False when the line
// is not known to be on the disk.
bool AppendLineToFile(const std::string& path, const std::string& line);

// The content of the regular file at `path`, reached without a link, handed to `take`
// block by block in order; a block is valid during its call only. False when there is none
// or it can't be read (the blocks handed before a read error stand).
bool ReadFileInBlocks(const std::string& path,
                      const std::function<void(std::string_view block)>& take);

}  // namespace camdrop::platform
