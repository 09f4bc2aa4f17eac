// The whole-file write on a disk that fails it at each step (run with the fault-injection
// library preloaded, whose rules pick the failing step by the name of the test's folder):
// nothing is reported written that isn't, the file that had the name keeps it, and no
// temporary stays behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "common/failure_reason.h"
#include "platform/atomic_write.h"
#include "support/temp_dir.h"

namespace camdrop::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;

// More than the 100 bytes a full disk lets through, written through the stream's buffer.
const std::string kWritten(3000, 'x');

bool WriteContent(std::FILE* file) {
  return std::fwrite(kWritten.data(), 1, kWritten.size(), file) == kWritten.size();
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Each run has one rule, on the temporaries in one folder ("<folder>/Camdrop.ini."), and
// makes the cases of that folder.
TEST(WriteAtomicallyFaults, AFailedStepLeavesTheEarlierFileAndNoTemporary) {
  const char* faults = std::getenv("CAMDROP_FAULTS");
  ASSERT_NE(std::getenv("LD_PRELOAD"), nullptr) << "run by ctest, with the faults preloaded";
  ASSERT_NE(faults, nullptr);
  struct Case {
    const char* folder;  // the one the rule names
    bool replace;        // replacing the earlier file; else writing a name still free
    const char* fixedSuffix;
    const char* reason;
    bool named;  // the new file has the name after all (only the folder's flush failed)
  };
  const Case cases[] = {
      {"save-full-disk", true, nullptr, reason::kDiskFull, false},
      {"save-full-disk", true, ".new", reason::kDiskFull, false},
      {"save-write-fails", true, nullptr, reason::kUnwritable, false},
      {"save-flush-fails", true, nullptr, reason::kUnwritable, false},
      {"save-flush-fails", false, nullptr, reason::kUnwritable, false},
      {"save-rename-fails", true, nullptr, reason::kNotNamed, false},
      {"save-rename-fails", true, ".new", reason::kNotNamed, false},
      {"save-rename-fails", false, nullptr, reason::kNotNamed, false},
      {"save-folder-flush-fails", true, nullptr, reason::kUnwritable, true},
  };
  int made = 0;
  for (const Case& c : cases) {
    if (std::strstr(faults, c.folder) == nullptr) continue;
    ++made;
    SCOPED_TRACE(std::string(c.folder) + (c.replace ? ", replacing" : ", a new name") +
                 (c.fixedSuffix != nullptr ? ", fixed temporary name" : ""));
    TempDir dir;
    const std::string folder = dir.Path(c.folder);
    fs::create_directories(folder);
    const std::string path = folder + "/Camdrop.ini";
    if (c.replace) dir.Write(std::string(c.folder) + "/Camdrop.ini", "earlier");
    const std::set<std::string> namesBefore = NamesIn(folder);

    const StepEnd end = WriteAtomically(path, {c.replace, false, c.fixedSuffix}, WriteContent);

    EXPECT_EQ(end, StepStatus::Failed);
    EXPECT_STREQ(end.reason, c.reason);
    if (c.named) {
      EXPECT_EQ(ReadFile(path), kWritten);
    } else if (c.replace) {
      EXPECT_EQ(ReadFile(path), "earlier");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    }
    std::set<std::string> expected = namesBefore;
    if (c.named) expected.insert("Camdrop.ini");
    EXPECT_EQ(NamesIn(folder), expected);
  }
  EXPECT_GT(made, 0) << "no case for the rule " << faults;
}

// A kill while the temporary is written, or just before the rename: the name still holds
// the earlier file, whole.
TEST(WriteAtomicallyFaults, AKillLeavesTheEarlierFile) {
  const char* faults = std::getenv("CAMDROP_FAULTS");
  ASSERT_NE(std::getenv("LD_PRELOAD"), nullptr) << "run by ctest, with the faults preloaded";
  ASSERT_NE(faults, nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int made = 0;
  for (const char* folder : {"save-killed-writing", "save-killed-naming"}) {
    if (std::strstr(faults, folder) == nullptr) continue;
    ++made;
    SCOPED_TRACE(folder);
    TempDir dir;
    const std::string path = dir.Write(std::string(folder) + "/Camdrop.ini", "earlier");
    EXPECT_EXIT(
        {
          WriteAtomically(path, {true, false, nullptr}, WriteContent);
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFile(path), "earlier");
  }
  EXPECT_GT(made, 0) << "no case for the rule " << faults;
}

}  // namespace
}  // namespace camdrop::platform
