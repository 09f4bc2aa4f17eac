/*
 * Follows a temporary through its life beside a final name: CreateTemporary opens it and records
 * it in a TemporaryFile, the caller writes and closes the stream, and then a move, a discard or
 * the end of the scope settles it. The TemporaryFile, not the stream, keeps the hold, which is how
 * RemoveLeftOverTemporaries tells a live job's file from an abandoned one. An empty path means
 * that nothing is held any more. The tests also check what happens when another file takes the
 * temporary's place, which differs between Linux and Windows.
 */
#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

namespace camdrop::platform {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TemporariesOf;

// IsTemporaryOf compares bare file names, so the folder has to come off first.
std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A temporary of `finalPath` that holds `bytes`, closed and held.
TemporaryFile Written(const std::string& finalPath, const std::string& bytes) {
  TemporaryFile temporary;
  std::FILE* file = CreateTemporary(finalPath, temporary);
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function must give one.
  // On failure the caller gets a TemporaryFile that holds nothing.
  EXPECT_NE(file, nullptr) << finalPath;
  if (file != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing the stream ends the writing but not the hold: the file stays this job's until the
    // returned object moves it, discards it or goes out of scope.
    std::fclose(file);
  }
  return temporary;
}

// Two shapes count: the whole final name followed by .part, or by a dot, 16 lower-case hexadecimal
// digits and .part. The refused rows include 15 digits, 17 digits, none between two dots, a letter
// past f, a dash for the dot, and a final name that only partly matches.
TEST(TemporaryName, TellsTheTemporariesOfANameFromOtherFiles) {
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {
      {"MOV001001.MPG.0123456789abcdef.part", true},
      {"MOV001001.MPG.part", true},  // an earlier version's
      {"MOV001001.MPG", false},
      {"MOV001001.MPG.0123456789ABCDEF.part", false},  // never written in capitals
      {"MOV001001.MPG.0123456789abcde.part", false},   // a digit short
      {"MOV001001.MPG.0123456789abcdef0.part", false},
      {"MOV001001.MPG.0123456789abcdeg.part", false},
      {"MOV001001.MPG-0123456789abcdef.part", false},
      {"MOV001001.MPG.0123456789abcdef.part.txt", false},
      {"MOV001001.MPG..part", false},
      {"MOV001002.MPG.0123456789abcdef.part", false},
      {"XMOV001001.MPG.part", false},
      {"MOV001001.part", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTemporaryOf(c.name, "MOV001001.MPG"), c.temporary) << c.name;
  }
}

TEST(TemporaryFile, EachIsMadeAnewBesideItsNameAndGoesWithItsScope) {
  TempDir dir;
  const std::string final = dir.Write("MOV001001.MPG", "earlier copy");
  std::set<std::string> paths;
  {
    std::vector<TemporaryFile> made;
    // The vector grows as it fills, which relocates the temporaries already in it. The reads below
    // would fail if a relocated object took its file away with it.
    for (int i = 0; i < 16; ++i) made.push_back(Written(final, "copy " + std::to_string(i)));
    for (std::size_t i = 0; i < made.size(); ++i) {
      // The same folder means the same file system, which a plain rename to the final name needs.
      EXPECT_EQ(std::filesystem::path(made[i].path).parent_path(), dir.path());
      EXPECT_TRUE(IsTemporaryOf(NameOf(made[i].path), "MOV001001.MPG")) << made[i].path;
      EXPECT_EQ(ReadFile(made[i].path), "copy " + std::to_string(i));
      paths.insert(made[i].path);
    }
    // The set drops duplicates, so it reaches 16 only if all 16 paths differ.
    EXPECT_EQ(paths.size(), made.size()) << "two temporaries share a name";
    EXPECT_EQ(TemporariesOf(final).size(), made.size());
  }
  EXPECT_TRUE(TemporariesOf(final).empty()) << "a temporary outlived its scope";
  EXPECT_EQ(ReadFile(final), "earlier copy");
}

TEST(TemporaryFile, ANameThatCantBeMadeIsReported) {
  TempDir dir;
  TemporaryFile temporary;
  // The folder "gone" is never made, so no file can be created in it. The path must stay empty, or
  // the TemporaryFile would claim a file that doesn't exist.
  EXPECT_EQ(CreateTemporary(dir.Path("gone/MOV001001.MPG"), temporary), nullptr);
  EXPECT_TRUE(temporary.path.empty());
}

TEST(TemporaryFile, MovesToAFreeNameOrOverAnEarlierFileWhenTold) {
  struct Case {
    const char* note;
    const char* earlier;  // the final name's file before the move, or none
    bool replace;
    TemporaryMove result;
    const char* after;  // the final name's file afterwards
  } cases[] = {
      {"a free name", nullptr, false, TemporaryMove::Moved, "new"},
      {"a free name, replacing allowed", nullptr, true, TemporaryMove::Moved, "new"},
      {"a taken name", "another's", false, TemporaryMove::Exists, "another's"},
      {"an earlier file that may go", "earlier", true, TemporaryMove::Moved, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir dir;
    const std::string final = dir.Path("MOV001001.MPG");
    if (c.earlier != nullptr) dir.Write("MOV001001.MPG", c.earlier);
    TemporaryFile temporary = Written(final, "new");
    // Only the third row is refused: the name is taken and replace is false. The second row shows
    // that replace permits an earlier file but doesn't require one.
    EXPECT_EQ(MoveTemporary(temporary, final, c.replace), c.result);
    EXPECT_EQ(ReadFile(final), c.after);
    if (c.result == TemporaryMove::Moved) {
      // The path is cleared with the move, so the end of the scope has nothing left to remove and
      // the final file stays.
      EXPECT_TRUE(temporary.path.empty());
    } else {
      EXPECT_EQ(ReadFile(temporary.path), "new") << "kept for the caller to discard";
      DiscardTemporary(temporary);
    }
    // Checked while the TemporaryFile is still in scope, so the move or the discard must have
    // cleared the folder, not the destructor.
    EXPECT_TRUE(TemporariesOf(final).empty());
  }
}

#ifndef _WIN32
// Linux lets another program remove or rename a file that a job holds: the move finds out
// and neither moves nor removes what stands under the name now.
TEST(TemporaryFile, NeverMovesOrRemovesAFilePutInItsPlace) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing" : "not replacing");
    TempDir dir;
    const std::string final = dir.Path("MOV001001.MPG");
    TemporaryFile temporary = Written(final, "this job's");
    // Copied first, because the move empties temporary.path and the name is needed again
    // afterwards.
    const std::string path = temporary.path;
    std::filesystem::rename(path, dir.Path("aside"));
    dir.Write(NameOf(path), "another job's");
    EXPECT_FALSE(IsStillTemporary(temporary));
    // The final name is free in both rounds, so nothing but the swapped file can stop the move.
    // Changed comes back even when replacing is allowed.
    EXPECT_EQ(MoveTemporary(temporary, final, replace), TemporaryMove::Changed);
    EXPECT_FALSE(FileExists(final));
    // Giving up the path matters here: a destructor that still had it could remove the other job's
    // file.
    EXPECT_TRUE(temporary.path.empty());
    EXPECT_EQ(ReadFile(path), "another job's");

    TemporaryFile discarded = Written(final, "this job's");
    const std::string other = discarded.path;
    // This time the held file is deleted, not renamed, before another takes its name. A discard
    // that went by the path alone would remove the newcomer.
    std::filesystem::remove(other);
    dir.Write(NameOf(other), "another job's");
    DiscardTemporary(discarded);
    EXPECT_EQ(ReadFile(other), "another job's");
  }
}
#else
// Windows keeps a held file from being removed or renamed by anyone else.
TEST(TemporaryFile, NoOtherProgramCanRemoveOrRenameAHeldOne) {
  TempDir dir;
  const std::string final = dir.Path("MOV001001.MPG");
  TemporaryFile temporary = Written(final, "this job's");
  std::error_code error;
  std::filesystem::rename(temporary.path, dir.Path("aside"), error);
  EXPECT_TRUE(error);
  // remove also returns false for a file that isn't there, so the next check confirms that the
  // held one still stands.
  EXPECT_FALSE(std::filesystem::remove(temporary.path, error));
  EXPECT_TRUE(IsStillTemporary(temporary));
  EXPECT_EQ(MoveTemporary(temporary, final, false), TemporaryMove::Moved);
  EXPECT_EQ(ReadFile(final), "this job's");
}
#endif

// What interrupted runs left under the name goes; what a live job holds, what is no
// temporary, and what belongs to another name stay.
TEST(LeftOverTemporaries, OnlyThoseNoJobHoldsAreRemoved) {
  TempDir dir;
  const std::string final = dir.Write("MOV001001.MPG", "earlier copy");
  const std::vector<std::string> leftOvers = {
      dir.Write("MOV001001.MPG.part", "an earlier version's"),
      dir.Write("MOV001001.MPG.0123456789abcdef.part", "an interrupted run's"),
  };
  // The .123 name has too few digits to be a temporary's. The last entry's folder does have a
  // temporary's name, but it is a folder and must stay with the file inside it.
  const std::vector<std::string> others = {
      dir.Write("MOV001001.MPG.txt", "the user's"),
      dir.Write("MOV001001.MPG.123.part", "the user's"),
      dir.Write("MOV001002.MPG.part", "another name's"),
      dir.Write("MOV001002.MPG.0123456789abcdef.part", "another name's"),
      dir.Write("MOV001001.MPG.1111111111111111.part/inside", "a folder's"),
  };
  TemporaryFile live = Written(final, "a live job's");
#ifndef _WIN32
  const std::string outside = dir.Write("elsewhere/keep.txt", "not to be touched");
  // The link's own name fits the pattern, so the link must go, while the file it leads to, in
  // another folder, keeps its bytes.
  const std::string link = dir.Path("MOV001001.MPG.fedcba9876543210.part");
  std::filesystem::create_symlink(outside, link);
#endif

  RemoveLeftOverTemporaries(final);

  for (const std::string& path : leftOvers) EXPECT_FALSE(FileExists(path)) << path;
  for (const std::string& path : others) EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_EQ(ReadFile(live.path), "a live job's");
  EXPECT_EQ(ReadFile(final), "earlier copy");
#ifndef _WIN32
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(outside), "not to be touched");
#endif
  // The live one and the folder.
  EXPECT_EQ(TemporariesOf(final).size(), 2u);
  // The move succeeds only if the clean-up left both the live file and its hold intact.
  EXPECT_EQ(MoveTemporary(live, final, true), TemporaryMove::Moved);
  EXPECT_EQ(ReadFile(final), "a live job's");
}

}  // namespace
}  // namespace camdrop::platform
