// The real copy job under a disk and a card that fail on purpose (the fault_inject library
// preloaded): no row says "Done" unless its files are whole, no earlier copy is destroyed by
// a failure, the card is never changed, and no partial copy stays behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

// Runs the copy command once per FaultCase, handing it fault rules through the environment, and
// judges both what it reports and what it leaves on disk. The suite first makes one sample card
// and one copy without faults, which all cases share and must not alter. Each case then fills its
// own destination with earlier files, runs the job over them with overwriting on, and compares the
// rows with the expected failures. Last, it reads the destination back and checks it name by name
// against the bytes of a run without faults, then checks that the card is the same.
struct FaultCase {
  const char* note;
  const char* faults;  // CAMDROP_FAULTS; "{dest}" stands for the destination folder
  // Keys are the names of job rows, so a fault in a stream file is listed under its video: one on
  // MOV001002.m2v is expected at MOV001002.MPG. An empty map also means that the job must exit
  // with 0.
  std::map<std::string, const char*> failures;  // copy name -> reason; every other row "Done"
  bool destinationGone = false;                 // the faults move the folder to "<dest>.gone"
  // A non-empty value can change which files the job writes, so the test then makes a reference of
  // its own instead of using the shared one.
  const char* options = "";                     // besides kJobOptions
  // These names are looked up in the shared reference, so each must be a file that a job with
  // kJobOptions alone writes.
  std::vector<std::string> kept = {};           // whole copies that failed rows must leave
  std::vector<std::string> leftOvers = {};      // interrupted runs' temporaries, there before
  bool leftOversStay = false;                   // the faults keep them from being removed

  // GoogleTest finds this by argument-dependent lookup and prints the note as the parameter's
  // value in its messages.
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.note; }
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Each search starts again at the beginning, so `to` must not contain `from`, and `from` must
  // not be empty; otherwise the loop never ends.
  for (std::size_t at; (at = text.find(from)) != std::string::npos;)
    text.replace(at, from.size(), to);
  return text;
}

// One card and the job's files from a run without faults, shared by every case.
class FaultInjectionTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // GoogleTest calls this once before the suite's first case, so the card and the reference run
  // are paid for only once.
  static void SetUpTestSuite() {
    temp = new TempDir;
    card = temp->Path("card");
    RunCli("sample-card " + card);
    // Taken before any copy job runs, so a change made by the reference run would show up in the
    // cases' card check too.
    cardBefore = new FileTree(ReadTree(card));
    const std::string folder = temp->Path("reference");
    std::filesystem::create_directory(folder);
    CliRun run =
        RunCli("copy --card " + card + " --to " + folder + " --no-overwrite " + kJobOptions);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    reference = new FileTree(ReadTree(folder));
  }
  static void TearDownTestSuite() {
    delete reference;
    delete cardBefore;
    delete temp;
  }

  // Static because GoogleTest makes a new fixture object for each case; pointers let the objects
  // be made and deleted with the suite instead of at program start and exit.
  static TempDir* temp;
  static std::string card;
  static FileTree* cardBefore;
  static FileTree* reference;
};

TempDir* FaultInjectionTest::temp = nullptr;
std::string FaultInjectionTest::card;
FileTree* FaultInjectionTest::cardBefore = nullptr;
FileTree* FaultInjectionTest::reference = nullptr;

// The text differs for each name, so earlier content that ends up under the wrong name is noticed
// as well. For MOV001001.MPG it is "an earlier MOV001001.MPG".
std::string Earlier(const std::string& name) { return "an earlier " + name; }

TEST_P(FaultInjectionTest, NothingDoneIsWrongAndNothingEarlierIsLost) {
  const FaultCase& c = GetParam();
  // With an empty reference the loops over the expected files would check nothing and pass.
  ASSERT_FALSE(reference->empty());
  TempDir run;
  const std::string options = std::string(kJobOptions) + " " + c.options;
  // What this job writes when nothing fails.
  FileTree expected = *reference;
  // With --no-keep-original, for instance, the files differ from the shared reference, so the same
  // options are run once without faults to learn the right set and bytes.
  if (*c.options != '\0') {
    const std::string folder = run.Path("reference");
    std::filesystem::create_directory(folder);
    CliRun plain = RunCli("copy --card " + card + " --to " + folder + " --no-overwrite " + options);
    ASSERT_EQ(plain.exitStatus, 0) << plain.output;
    expected = ReadTree(folder);
  }
  const std::string dest = run.Path("dest");
  // An earlier file under every name the job writes; the job is told to replace them.
  for (const auto& [name, bytes] : expected) run.Write("dest/" + name, Earlier(name));
  // Written like the earlier files, with text made from the name, so that a temporary which has to
  // stay can be checked for being untouched.
  for (const std::string& name : c.leftOvers) run.Write("dest/" + name, Earlier(name));
  const auto names = CopyNames(card, dest);
  // Six rows are what the cases are written for: the vanishing destination lists five failures and
  // so demands that the sixth, MOV001001.MPG, is Done.
  ASSERT_EQ(names.size(), 6u);

  CliRun job = RunCli("copy --card " + card + " --to " + dest + " --overwrite " + options,
                      "CAMDROP_FAULTS='" + Replace(c.faults, "{dest}", dest) +
                          "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT,
                      names);

  SCOPED_TRACE(job.output);
  // One failed file is enough for exit status 1, even when all the others are Done.
  EXPECT_EQ(job.exitStatus, c.failures.empty() ? 0 : 1);
  for (const auto& [source, name] : names) {
    auto failure = c.failures.find(name);
    // A row that the job never reported becomes "(none)", which fails either check below with a
    // readable message, where at() would throw.
    std::string status = job.statuses.count(name) != 0 ? job.statuses.at(name) : "(none)";
    if (failure == c.failures.end()) {
      EXPECT_EQ(status, "Done") << name;
    } else {
      EXPECT_THAT(status, ::testing::StartsWith("Failed")) << name;
      // The reason must stand right after this file's own name, so the right reason given for
      // another file does not count.
      EXPECT_THAT(job.output, ::testing::HasSubstr(name + ": " + failure->second));
    }
  }

  // When the faults move the folder away during the job, the files to judge are in the moved one.
  const std::string left = c.destinationGone ? dest + ".gone" : dest;
  FileTree after = ReadTree(left);
  for (const auto& [name, bytes] : expected) {
    // Every name holds the earlier file or the whole new one, never anything between.
    ASSERT_EQ(after.count(name), 1u) << name << " is gone";
    const std::string& now = after.at(name);
    // Both outcomes are allowed here because a failed row may leave either; the check below
    // narrows it to the new bytes for rows that are Done.
    EXPECT_TRUE(now == bytes || now == Earlier(name)) << name << " is neither";
    // Stream files have no row of their own, so the video's row answers for them: MOV001002.m2v is
    // looked up as MOV001002.MPG. If that row is Done, the stream files must be the new ones too.
    bool done = job.statuses.count(Stem(name) + ".MPG") != 0 &&
                job.statuses.at(Stem(name) + ".MPG") == "Done";
    // Stills have no .MPG row, so they are looked up under their own name.
    bool doneStill = job.statuses.count(name) != 0 && job.statuses.at(name) == "Done";
    if (done || doneStill) {
      EXPECT_TRUE(now == bytes) << name << " is \"Done\" but not whole";
    }
  }
  for (const std::string& name : c.kept) {
    ASSERT_EQ(after.count(name), 1u) << name << " was not kept";
    // Compared with the shared reference, because with --no-keep-original the expected files leave
    // out the very copy that must be kept.
    EXPECT_TRUE(after.at(name) == reference->at(name)) << name << " was kept but is not whole";
  }
  // A left-over that no job holds goes before the job writes that name; one that can't be
  // removed is left as it is, beside the new copy.
  for (const std::string& name : c.leftOvers) {
    if (c.leftOversStay) {
      // The text "(gone)" stands in for a missing file, so a removed temporary fails the
      // comparison instead of throwing.
      EXPECT_EQ(after.count(name) != 0 ? after.at(name) : "(gone)", Earlier(name)) << name;
    } else {
      EXPECT_EQ(after.count(name), 0u) << name << " is left over still";
    }
  }
  for (const auto& [name, bytes] : after) {
    // From here on, names already accounted for are skipped; whatever remains is something the job
    // should have cleaned up.
    if (expected.count(name) != 0 || std::count(c.kept.begin(), c.kept.end(), name) != 0) continue;
    if (c.leftOversStay && std::count(c.leftOvers.begin(), c.leftOvers.end(), name) != 0) continue;
    // A pulled disk takes the partial copy with it before it can be removed.
    bool partial = name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
    // Reached only by unexpected names, so this passes just for a .part file in a folder that was
    // moved away. In the other cases it fails for each such name.
    EXPECT_TRUE(c.destinationGone && partial) << name << " is left behind";
  }
  // Checked after every case, since the next one copies from the same card.
  EXPECT_TRUE(ReadTree(card) == *cardBefore) << "the card was changed";
}

// The initialisers are positional: a case that sets a later field must fill in those before it,
// and fields left off the end keep their defaults. Where a fault is given with no failures, as for
// copy_file_range, the job has to get past it and still report every row Done.
INSTANTIATE_TEST_SUITE_P(
    EachFault, FaultInjectionTest,
    ::testing::Values(
        FaultCase{"no faults", "", {}},
        FaultCase{"a read error in the middle of a video (after the scan read it once)",
                  "read,MOV002.MOD,40000,EIO",
                  {{"MOV001002.MPG", reason::kUnreadable}}},
        FaultCase{"a source that shrinks during the copy",
                  "read,MOV001.MOD,40000,eof",
                  {{"MOV001001.MPG", reason::kUnreadable}}},
        FaultCase{"a still that can't be read at all",
                  "read,PIC_0002.JPG,0,EIO",
                  {{"PIC_100_002.JPG", reason::kUnreadable}}},
        FaultCase{"the disk fills up in the middle of a copy",
                  "write,MOV010015.MPG.*.part,10000,ENOSPC",
                  {{"MOV010015.MPG", reason::kDiskFull}}},
        FaultCase{"a quota that is used up",
                  "write,PIC_100_1000.JPG.*.part,0,EDQUOT",
                  {{"PIC_100_1000.JPG", reason::kDiskFull}}},
        FaultCase{"a short write, then a write error",
                  "write,MOV001001.MPG.*.part,1000,EIO",
                  {{"MOV001001.MPG", reason::kUnwritable}}},
        FaultCase{"the repair's write fails after the copy was written",
                  "write,MOV001002.MPG.*.part,30720,EIO",
                  {{"MOV001002.MPG", reason::kUnwritable}}},
        FaultCase{"a failing flush of a copy",
                  "fsync,PIC_100_001.JPG.*.part,0,EIO",
                  {{"PIC_100_001.JPG", reason::kUnwritable}}},
        FaultCase{"a full disk that the flush finds",
                  "fsync,MOV001001.MPG.*.part,0,ENOSPC",
                  {{"MOV001001.MPG", reason::kDiskFull}}},
        FaultCase{"a failing rename to the final name",
                  "rename,MOV010015.MPG.*.part,0,EIO",
                  {{"MOV010015.MPG", reason::kNotNamed}}},
        FaultCase{"a stream file that can't be flushed",
                  "fsync,MOV001002.m2v,0,EIO",
                  {{"MOV001002.MPG", reason::kUnwritable}}},
        FaultCase{"the disk fills up while a stream file is written",
                  "write,MOV001001.m2v.*.part,1000,ENOSPC",
                  {{"MOV001001.MPG", reason::kDiskFull}}},
        FaultCase{"a stream file that can't get its final name",
                  "rename,MOV010015.ac3.*.part,0,EIO",
                  {{"MOV010015.MPG", reason::kNotNamed}}},
        FaultCase{"a stream file that can't be flushed keeps the copy that would go",
                  "fsync,MOV001001.m2v,0,EIO",
                  {{"MOV001001.MPG", reason::kUnwritable}},
                  false,
                  "--no-keep-original",
                  {"MOV001001.MPG"}},
        FaultCase{"a full disk while the copies would go",
                  "write,MOV010015.MPG.*.part,0,ENOSPC",
                  {{"MOV010015.MPG", reason::kDiskFull}},
                  false,
                  "--no-keep-original"},
        FaultCase{"interrupted runs' temporaries are removed before the names are written",
                  "",
                  {},
                  false,
                  "",
                  {},
                  {"PIC_100_002.JPG.0123456789abcdef.part", "MOV001002.ac3.part",
                   "MOV001002.m2v.fedcba9876543210.part"}},
        FaultCase{"a left-over temporary that can't be removed stays beside the copy",
                  "unlink,PIC_100_002.JPG.0123456789abcdef.part,0,EIO",
                  {},
                  false,
                  "",
                  {},
                  {"PIC_100_002.JPG.0123456789abcdef.part"},
                  true},
        FaultCase{"a left-over stream temporary that can't be removed stays beside the split",
                  "unlink,MOV001002.ac3.part,0,EIO",
                  {},
                  false,
                  "",
                  {},
                  {"MOV001002.ac3.part"},
                  true},
        FaultCase{
            "the kernel copy is refused between these files", "copy_file_range,.MOD,0,EXDEV", {}},
        FaultCase{"the kernel copy fails where read and write work",
                  "copy_file_range,MOV001.MOD,0,EIO",
                  {}},
        FaultCase{"the destination disappears in the middle of a job",
                  "write,MOV001002.MPG.*.part,10000,vanish,{dest}",
                  {{"MOV001002.MPG", reason::kUnwritable},
                   {"MOV010015.MPG", reason::kUnwritable},
                   {"PIC_100_001.JPG", reason::kUnwritable},
                   {"PIC_100_002.JPG", reason::kUnwritable},
                   {"PIC_100_1000.JPG", reason::kUnwritable}},
                  true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names and wants each to be
      // unique, so notes must still differ once punctuation is dropped. "a still that can't be
      // read at all" becomes AStillThatCanTBeReadAtAll: the apostrophe, like a space, makes the
      // next letter upper case.
      std::string name;
      bool upper = true;
      for (const char* p = info.param.note; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p)) == 0) {
          upper = true;
        } else {
          name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
          upper = false;
        }
      }
      return name;
    });

}  // namespace
}  // namespace camdrop::test
