// The real copy job on a disk that has neither a rename that refuses to replace nor hard
// links (the fault_inject library refuses both, as exFAT and FAT through FUSE do): each file
// takes its name by a plain rename once the name is seen to be free, a name that another
// program takes meanwhile is never replaced, and a rename that still fails names its cause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "common/failure_reason.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

namespace camdrop::test {
namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Faults(const std::string& rules, const std::string& dest) {
  return "CAMDROP_FAULTS='" + Replace(rules, "{dest}", dest) +
         "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT;
}

// One card and what a job without faults makes of it.
class PlainRenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    card = temp.Path("card");
    ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
    const std::string folder = temp.Path("reference");
    std::filesystem::create_directory(folder);
    CliRun run =
        RunCli("copy --card " + card + " --to " + folder + " --no-overwrite " + kJobOptions);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    reference = ReadTree(folder);
  }

  TempDir temp;
  std::string card;
  FileTree reference;
};

struct Refusal {
  const char* note;
  const char* faults;  // "{dest}" the destination
  const char* reason;  // of every row; none: every row Done
};

TEST_F(PlainRenameTest, WithNeitherANoReplaceRenameNorALinkEveryFileIsDoneOrNamesItsCause) {
  const Refusal cases[] = {
      {"as exFAT and FAT through FUSE", "rename_noreplace,{dest},0,EINVAL;link,{dest},0,EPERM",
       nullptr},
      {"as a system without either call",
       "rename_noreplace,{dest},0,ENOSYS;link,{dest},0,EOPNOTSUPP", nullptr},
      {"and the plain rename fails too",
       "rename_noreplace,{dest},0,EINVAL;link,{dest},0,EPERM;rename,{dest},0,EIO",
       reason::kNotNamed},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir run;
    const std::string dest = run.Path("dest");
    std::filesystem::create_directory(dest);
    const auto names = CopyNames(card, dest);
    ASSERT_EQ(names.size(), 6u);
    CliRun job = RunCli("copy --card " + card + " --to " + dest + " --no-overwrite " + kJobOptions,
                        Faults(c.faults, dest), names);
    SCOPED_TRACE(job.output);
    EXPECT_EQ(job.exitStatus, c.reason == nullptr ? 0 : 1);
    for (const auto& [source, name] : names) {
      if (c.reason == nullptr) {
        EXPECT_EQ(job.statuses[name], "Done") << name;
      } else {
        EXPECT_EQ(job.statuses[name], std::string("Failed (") + c.reason + ")") << name;
      }
    }
    const FileTree written = ReadTree(dest);
    if (c.reason == nullptr) {
      EXPECT_TRUE(written == reference) << "the copies are not those of a disk without faults";
    } else {
      EXPECT_TRUE(written.empty()) << written.begin()->first << " is left";
    }
  }
}

struct Appearing {
  const char* note;
  const char* held;   // the call held back while the name is taken
  const char* taken;  // the name another program takes meanwhile
  const char* row;    // the row that fails; every other one is Done
};

TEST_F(PlainRenameTest, ANameTakenDuringTheJobIsNeverReplaced) {
  const Appearing cases[] = {
      {"a copy's name", "fsync,MOV001002.MPG.*part,0,hold,{gate}", "MOV001002.MPG",
       "MOV001002.MPG"},
      {"a stream file's name", "fsync,MOV010015.ac3.*part,0,hold,{gate}", "MOV010015.ac3",
       "MOV010015.MPG"},
  };
  for (const Appearing& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir run;
    const std::string dest = run.Path("dest");
    std::filesystem::create_directory(dest);
    const std::string gate = run.Path("gate");
    const auto names = CopyNames(card, dest);
    const std::string faults =
        "rename_noreplace,{dest},0,EINVAL;link,{dest},0,EPERM;" + Replace(c.held, "{gate}", gate);
    auto job = std::async(std::launch::async, [&] {
      return RunCli("copy --card " + card + " --to " + dest + " --no-overwrite " + kJobOptions,
                    Faults(faults, dest), names);
    });
    const bool held = WaitForFile(gate + ".held");
    const std::string taken = run.Write("dest/" + std::string(c.taken), "another program's");
    std::filesystem::create_directory(gate);
    CliRun done = job.get();
    ASSERT_TRUE(held) << "the job never reached the held call: " << done.output;

    SCOPED_TRACE(done.output);
    EXPECT_EQ(done.exitStatus, 1);
    for (const auto& [source, name] : names) {
      if (name == c.row) {
        EXPECT_THAT(done.statuses[name], ::testing::StartsWith("Failed"));
        EXPECT_THAT(done.output, ::testing::HasSubstr(name + ": " + reason::kAppeared));
      } else {
        EXPECT_EQ(done.statuses[name], "Done") << name;
      }
    }
    EXPECT_EQ(ReadFile(taken), "another program's");
    const FileTree written = ReadTree(dest);
    for (const auto& [name, bytes] : written) {
      if (name == c.taken) continue;
      ASSERT_EQ(reference.count(name), 1u) << name << " is left";
      EXPECT_TRUE(bytes == reference.at(name)) << name << " is not whole";
    }
    for (const auto& [name, bytes] : reference) {
      if (Stem(name) != Stem(c.row)) {
        EXPECT_EQ(written.count(name), 1u) << name << " is missing";
      }
    }
    EXPECT_TRUE(TemporariesIn(dest).empty());
  }
}

}  // namespace
}  // namespace camdrop::test
