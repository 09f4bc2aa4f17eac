// What camdrop-cli tells when something stops a command unforeseen: one line that names the
// program, on the stream given (a real file here), and exit status 1.
#include "cli/user_message.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "cli/exit_status.h"
#include "support/temp_dir.h"

namespace camdrop::cli {
namespace {

TEST(TellUncaughtTest, EachKindOfFailureIsOneLineAndStatusOne) {
  struct Case {
    std::exception_ptr failure;
    const char* line;
  } cases[] = {
      {std::make_exception_ptr(std::bad_alloc()),
       "camdrop-cli: There is not enough memory to go on.\n"},
      {std::make_exception_ptr(std::runtime_error("the card went away")),
       "camdrop-cli: the card went away\n"},
      // Not a std::exception: nothing to read from it.
      {std::make_exception_ptr(7), "camdrop-cli: Unexpected error.\n"},
      {nullptr, "camdrop-cli: Unexpected error.\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir.Path("errors.txt");
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(TellUncaught(c.failure, stream), kSomeFailed) << c.line;
    std::fclose(stream);
    EXPECT_EQ(test::ReadFile(path), c.line);
  }
}

}  // namespace
}  // namespace camdrop::cli
