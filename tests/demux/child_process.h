// Runs a piece of a test in a forked child, for faults that must not reach the test
// program itself (a file size limit, a private mount, an address space limit), and lists
// what a run left in a folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace camdrop::test {

#ifndef _WIN32

// What `body` returned in the child; the child ends without running any exit handler.
inline std::string InChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string report = body();
    for (std::size_t done = 0; done < report.size();) {
      ssize_t n = write(pipeEnds[1], report.data() + done, report.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    report.append(chunk, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child ended with status " << status;
  return report;
}
#endif

// The entries of a folder, one a line in name order: "name/" for a folder, "name: text"
// for a small file, "name: N bytes" for a larger one.
inline std::string Listing(const std::string& folder) {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      lines.push_back(name + "/");
      continue;
    }
    std::string content = ReadFile(entry.path().string());
    lines.push_back(name + ": " +
                    (content.size() <= 40 ? content : std::to_string(content.size()) + " bytes"));
  }
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (const std::string& line : lines) listing += line + "\n";
  return listing;
}

}  // namespace camdrop::test
