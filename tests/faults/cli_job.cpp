/*
 * Runs the command line tool through the shell and turns its text output and the folders it leaves
 * into maps that tests can compare. A test usually gets the copy names from a scan first, then
 * hands them to the copy run, which files each status under its copy's name. Both steps need the
 * same card, destination and naming options, or the names won't match.
 */
#include "faults/cli_job.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"

namespace camdrop::test {

const char* const kJobOptions =
    "--mpg --demux --keep-original --preserve-time --no-rename-video-by-time "
    "--no-rename-image-by-time";

FileTree ReadTree(const std::string& folder) {
  FileTree tree;
  std::error_code error;
  // A missing folder and an empty one both give an empty tree; the error code keeps this check
  // from throwing.
  if (!std::filesystem::is_directory(folder, error)) return tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    tree[std::filesystem::relative(item.path(), folder).string()] = ReadFile(item.path().string());
  }
  return tree;
}

CliRun RunCli(const std::string& arguments, const std::string& environment,
              const std::map<std::string, std::string>& copyNames) {
  CliRun run;
  const std::string command = environment + " " + CAMDROP_CLI + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) {
    run.output.append(block, got);
  }
  int status = pclose(pipe);
  // A child killed by signal 9 gives 137, the number a shell reports as well.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    for (const auto& [source, name] : copyNames) {
      // Later lines overwrite earlier ones, so the row's last status stays.
      if (line.rfind(source + ": ", 0) == 0) run.statuses[name] = line.substr(source.size() + 2);
    }
  }
  return run;
}

std::map<std::string, std::string> CopyNames(const std::string& card,
                                             const std::string& destination,
                                             const std::string& options,
                                             const std::string& environment) {
  std::map<std::string, std::string> names;
  CliRun scan = RunCli(std::string("scan --names --card ") + card + " --to " + destination + " " +
                           kJobOptions + " " + options,
                       environment);
  std::istringstream lines(scan.output);
  for (std::string line; std::getline(lines, line);) {
    // Source, type, copy, and for a file copied before its status.
    std::size_t tab = line.find('\t');
    std::size_t copy = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (copy == std::string::npos) continue;
    // Without a third tab the length is huge, and substr stops at the line's end.
    const std::string path = line.substr(copy + 1, line.find('\t', copy + 1) - copy - 1);
    names[line.substr(0, tab)] = std::filesystem::path(path).filename().string();
  }
  return names;
}

// Cuts at the first dot; a name without one is returned whole.
std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

}  // namespace camdrop::test
