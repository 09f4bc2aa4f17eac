// Committed sample files (tests/fixtures), copied beside the test programs by the build.
#pragma once

#include <string>

namespace camdrop::test {

// The path of tests/fixtures/<relative> as installed beside the running test program.
std::string FixturePath(const std::string& relative);

// The folder that holds the running test program.
std::string ProgramFolder();

}  // namespace camdrop::test
