// The real camdrop-cli copy job on the sample card, run as a child process, and what it
// left: the status of each row, the files of the destination, the card's files.
#pragma once

#include <map>
#include <string>

namespace camdrop::test {

// Relative path -> bytes of every file under `folder` (nothing when it does not exist).
using FileTree = std::map<std::string, std::string>;
FileTree ReadTree(const std::string& folder);

struct CliRun {
  int exitStatus = -1;
  std::string output;
  std::map<std::string, std::string> statuses;  // copy name -> last status of its row
};

// The options every run of these tests uses: demultiplexed, copies kept, numbered names.
extern const char* const kJobOptions;

// Runs `camdrop-cli <arguments>` with `environment` ("NAME=value ..." before the command)
// and returns its exit status and output. Rows are named by their copies, from
// `copyNames` (source path -> copy name).
CliRun RunCli(const std::string& arguments, const std::string& environment = {},
              const std::map<std::string, std::string>& copyNames = {});

// Source path -> copy name of every file the job on `card` would copy into `destination`
// (scan --names with `options` besides kJobOptions, and `environment` as RunCli takes it).
std::map<std::string, std::string> CopyNames(const std::string& card,
                                             const std::string& destination,
                                             const std::string& options = {},
                                             const std::string& environment = {});

// "NAME.EXT" -> "NAME": the files of one row share it.
std::string Stem(const std::string& name);

}  // namespace camdrop::test
