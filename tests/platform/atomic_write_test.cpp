/*
 * Calls WriteAtomically on real folders and checks three things after each call: the StepEnd it
 * returns, the bytes under the final name, and the set of names left in the folder. A table covers
 * the successful and failed endings, each from a starting state built just before the call. Two
 * further tests cover a symbolic link under the fixed temporary name and the mode bits of an
 * owner-only file. The writer callback and its text are shared, but the files are not: a case
 * works in a TempDir of its own, so order doesn't matter.
 */
#include "platform/atomic_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "common/failure_reason.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace camdrop::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;

// The explicit \r\n shows up a stream opened in text mode: on Windows that would put \r\r\n on the
// disk instead of these 17 bytes.
constexpr const char* kWritten = "the new content\r\n";

// A true result says only that the stream took the text: it may still sit in the stream's buffer,
// so flushing is left to WriteAtomically.
bool WriteContent(std::FILE* file) { return std::fputs(kWritten, file) >= 0; }

// The names in `folder`, whatever they are.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  // With an error code, a folder that can't be opened gives an empty set instead of an exception,
  // which the NoFolder case needs.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Every way a whole-file write ends, on a real folder: what is under the final name
// afterwards, and that no temporary is ever left beside it.
TEST(WriteAtomically, PutsTheWholeFileUnderItsNameOrLeavesWhatWasThere) {
  // FolderAtTemporary puts an earlier file under the final name as well, so that case can show the
  // file surviving.
  enum class Before { Nothing, File, FolderAtName, FolderAtTemporary, NoFolder };
  enum class After { Written, Earlier, Folder, Nothing };
  struct Case {
    const char* note;
    // In order: whether an earlier file may be replaced, whether the file is for its owner alone,
    // and the fixed temporary suffix, null where none is fixed.
    AtomicWrite how;
    Before before;
    bool writerFails;
    const char* reason;  // null: done
    After after;
  };
  const Case cases[] = {
      {"a new file", {true, false, nullptr}, Before::Nothing, false, nullptr, After::Written},
      {"replacing", {true, false, nullptr}, Before::File, false, nullptr, After::Written},
      {"replacing, fixed temporary name",
       {true, false, ".new"},
       Before::File,
       false,
       nullptr,
       After::Written},
      {"not replacing, the name free",
       {false, false, nullptr},
       Before::Nothing,
       false,
       nullptr,
       After::Written},
      {"not replacing, the name taken",
       {false, false, nullptr},
       Before::File,
       false,
       reason::kAppeared,
       After::Earlier},
      {"the writer fails",
       {true, false, nullptr},
       Before::File,
       true,
       reason::kUnwritable,
       After::Earlier},
      {"the writer fails, fixed temporary name",
       {true, false, ".new"},
       Before::File,
       true,
       reason::kUnwritable,
       After::Earlier},
      {"a folder has the name",
       {true, false, nullptr},
       Before::FolderAtName,
       false,
       reason::kNotNamed,
       After::Folder},
      {"a folder has the fixed temporary name",
       {true, false, ".new"},
       Before::FolderAtTemporary,
       false,
       reason::kUnwritable,
       After::Earlier},
      {"no folder to write into",
       {true, false, nullptr},
       Before::NoFolder,
       false,
       reason::kUnwritable,
       After::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir dir;
    const std::string folder = dir.Path(c.before == Before::NoFolder ? "missing" : "folder");
    const std::string path = folder + "/Camdrop.ini";
    if (c.before != Before::NoFolder) fs::create_directories(folder);
    if (c.before == Before::File || c.before == Before::FolderAtTemporary) {
      dir.Write("folder/Camdrop.ini", "the earlier content");
    }
    if (c.before == Before::FolderAtName) fs::create_directories(path);
    if (c.before == Before::FolderAtTemporary) fs::create_directories(path + ".new");
    // Taken after the setup, so a folder placed in the way, such as Camdrop.ini.new, counts as
    // expected and not as a temporary left behind.
    const std::set<std::string> namesBefore = NamesIn(folder);

    // The content is written before the failure is reported, so a failing writer leaves a filled
    // temporary to clean up, not an empty one.
    const StepEnd end = WriteAtomically(
        path, c.how, [&](std::FILE* file) { return WriteContent(file) && !c.writerFails; });

    if (c.reason == nullptr) {
      EXPECT_TRUE(end.IsDone());
    } else {
      EXPECT_EQ(end, StepStatus::Failed);
      EXPECT_STREQ(end.reason, c.reason);
    }
    switch (c.after) {
      case After::Written: EXPECT_EQ(ReadFile(path), kWritten); break;
      case After::Earlier: EXPECT_EQ(ReadFile(path), "the earlier content"); break;
      case After::Folder: EXPECT_TRUE(fs::is_directory(path)); break;
      case After::Nothing: EXPECT_FALSE(fs::exists(path)); break;
    }
    // Nothing but the file itself is new in the folder: no temporary stays behind.
    std::set<std::string> expected = namesBefore;
    // Inserting changes nothing when the name was there: a new file turns {} into {Camdrop.ini},
    // while a replacement keeps the set as it was.
    if (c.after == After::Written) expected.insert("Camdrop.ini");
    EXPECT_EQ(NamesIn(folder), expected);
  }
}

// A link left under the fixed temporary name leads to a file of the user's: it is removed
// itself, and the file it led to keeps its bytes.
TEST(WriteAtomically, ALinkUnderTheFixedTemporaryNameIsNotWrittenThrough) {
  TempDir dir;
  const std::string path = dir.Write("Camdrop.ini", "the earlier content");
  const std::string victim = dir.Write("victim", "the user's own file");
  std::error_code error;
  fs::create_symlink(victim, path + ".new", error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(WriteAtomically(path, {true, false, ".new"}, WriteContent).IsDone());
  EXPECT_EQ(ReadFile(victim), "the user's own file");
  EXPECT_EQ(ReadFile(path), kWritten);
  // symlink_status looks at the link itself, where a plain exists would follow it and miss one
  // whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".new")));
}

// A file for its owner alone is made so from its first byte, and stays so under its name.
TEST(WriteAtomically, AnOwnerOnlyFileIsReadableByItsOwnerAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a file's access in its folder's inherited permissions";
#else
  TempDir dir;
  const std::string path = dir.Path("thumbnail.png");
  ASSERT_TRUE(WriteAtomically(path, {true, true, nullptr}, WriteContent).IsDone());
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits: a regular file's mode of 0100600 becomes 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

}  // namespace
}  // namespace camdrop::platform
