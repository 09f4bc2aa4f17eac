/*
 * Finds sample files from the folder of the running program, not the current directory, and gives
 * the relative part the platform's separators.
 */
#include "support/fixtures.h"

#include <filesystem>

#include "platform/environment.h"

namespace camdrop::test {

std::string ProgramFolder() {
  return std::filesystem::path(platform::ProgramPath()).parent_path().string();
}

std::string FixturePath(const std::string& relative) {
  return (std::filesystem::path(ProgramFolder()) / "fixtures" /
          std::filesystem::path(relative).make_preferred())
      .string();
}

}  // namespace camdrop::test
