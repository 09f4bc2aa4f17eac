// Keep Both, the third answer to the overwrite question: the copies whose names are taken
// get the next free ones, nothing in the destination is replaced, and the job tells the new
// names before it copies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "copy/already_copied.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "platform/files.h"
#include "support/copy_job_fixture.h"

namespace camdrop {
namespace {

using test::CopyJobTest;
using test::ReadFile;
using test::SampleVideo;
using ::testing::ElementsAreArray;
using Strings = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

class KeepBothTest : public CopyJobTest {
 protected:
  // Every file in the destination, by name, with its bytes.
  Files DestinationFiles() const {
    Files files;
    for (const auto& file : std::filesystem::directory_iterator(destination)) {
      files[file.path().filename().string()] = ReadFile(file.path().string());
    }
    return files;
  }
};

struct NamesCase {
  const char* note;
  Strings there;        // files in the destination before the job, each holding "other"
  Strings stills;       // card files DCIM/100JVC/<name>, in list order
  Strings renamed;      // the EntryRenamed events, in order
  Strings copiedNames;  // the entries' names after the job, in list order
};

// Names the stills are given: PIC_0001.JPG is copied as PIC_100_001.JPG.
const NamesCase kNamesCases[] = {
    {"only taken names change",
     {"PIC_100_001.JPG"},
     {"PIC_0001.JPG", "PIC_0002.JPG"},
     {"EntryRenamed 0 PIC_100_001_2.JPG"},
     {"PIC_100_001_2.JPG", "PIC_100_002.JPG"}},
    {"a numbered name taken too is passed over",
     {"PIC_100_001.JPG", "PIC_100_001_2.JPG"},
     {"PIC_0001.JPG"},
     {"EntryRenamed 0 PIC_100_001_3.JPG"},
     {"PIC_100_001_3.JPG"}},
    {"every name taken",
     {"PIC_100_001.JPG", "PIC_100_002.JPG"},
     {"PIC_0001.JPG", "PIC_0002.JPG"},
     {"EntryRenamed 0 PIC_100_001_2.JPG", "EntryRenamed 1 PIC_100_002_2.JPG"},
     {"PIC_100_001_2.JPG", "PIC_100_002_2.JPG"}},
};

TEST_F(KeepBothTest, TakenNamesGetTheNextFreeNumberAndNothingIsReplaced) {
  for (const NamesCase& c : kNamesCases) {
    SCOPED_TRACE(c.note);
    std::filesystem::remove_all(destination);
    std::filesystem::create_directories(destination);
    catalogue.entries.clear();
    test::RecordingEvents told;
    Files expected;
    for (const std::string& name : c.there) {
      temp.Write("dest/" + name, "other " + name);
      expected[name] = "other " + name;
    }
    for (const std::string& still : c.stills) AddStill("100JVC", still, kStill + still);
    told.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});

    const CopyJobSummary summary = CopyWorker(told, catalogue, options, flags);

    EXPECT_EQ(summary.end, JobEnd::Done);
    EXPECT_EQ(told.Questions(), 1);
    EXPECT_THAT(told.EventsStartingWith("EntryRenamed"), ElementsAreArray(c.renamed));
    Strings names;
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
      names.push_back(catalogue.entries[i].destName);
      expected[catalogue.entries[i].destName] = kStill + c.stills[i];
    }
    EXPECT_THAT(names, ElementsAreArray(c.copiedNames));
    // The files there keep their bytes, and each copy is under the name the job told.
    EXPECT_EQ(DestinationFiles(), expected);
  }
}

// The names are told before the first step, so the rows and lines show them while the
// copies go.
TEST_F(KeepBothTest, TheNewNamesAreToldBeforeAnyStep) {
  temp.Write("dest/PIC_100_001.JPG", "other");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  events.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});
  RunJob();
  const Strings all = events.Events();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[1], "AskOverwrite");
  EXPECT_EQ(all[2], "EntryRenamed 0 PIC_100_001_2.JPG");
}

// An entry the job does not take keeps its name, taken or not, and is not renamed; its row
// is not asked about either.
TEST_F(KeepBothTest, EntriesLeftOutKeepTheirNamesAndAreNotAskedAbout) {
  temp.Write("dest/PIC_100_001.JPG", "other 1");
  temp.Write("dest/PIC_100_002.JPG", "other 2");
  AddStill("100JVC", "PIC_0001.JPG", kStill).chosen = false;
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  events.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});

  RunJob();

  EXPECT_THAT(events.EventsStartingWith("EntryRenamed"),
              ElementsAreArray(Strings{"EntryRenamed 1 PIC_100_002_2.JPG"}));
  EXPECT_EQ(catalogue.entries[0].destName, "PIC_100_001.JPG");
  EXPECT_EQ(DestinationFiles(), (Files{{"PIC_100_001.JPG", "other 1"},
                                       {"PIC_100_002.JPG", "other 2"},
                                       {"PIC_100_002_2.JPG", kStill}}));

  // Only the left-out entry's name is taken: no question at all.
  std::filesystem::remove(Dest("PIC_100_002_2.JPG"));
  std::filesystem::remove(Dest("PIC_100_002.JPG"));
  test::RecordingEvents again;
  CopyWorker(again, catalogue, options, flags);
  EXPECT_EQ(again.Questions(), 0);
  EXPECT_EQ(DestinationFiles(),
            (Files{{"PIC_100_001.JPG", "other 1"}, {"PIC_100_002.JPG", kStill}}));
}

// With Demux, a video's stream files are named after its copy: the stream files of another
// video of that name count as taking it, and stay.
TEST_F(KeepBothTest, StreamFilesFollowTheCopysNewName) {
  options.demux = true;
  for (bool keepOriginal : {true, false}) {
    SCOPED_TRACE(keepOriginal ? "keeping the original" : "streams only");
    std::filesystem::remove_all(destination);
    std::filesystem::create_directories(destination);
    catalogue.entries.clear();
    test::RecordingEvents told;
    options.demuxKeepOriginal = keepOriginal;
    temp.Write("dest/MOV001001.m2v", "other video");
    AddVideo("PRG001", "MOV001.MOD");
    told.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});

    const CopyJobSummary summary = CopyWorker(told, catalogue, options, flags);

    EXPECT_EQ(summary.end, JobEnd::Done);
    EXPECT_EQ(told.Questions(), 1);
    EXPECT_EQ(catalogue.entries[0].destName, "MOV001001_2.MPG");
    const Files files = DestinationFiles();
    EXPECT_EQ(files.at("MOV001001.m2v"), "other video");
    EXPECT_EQ(files.count("MOV001001_2.m2v"), 1u);
    EXPECT_EQ(files.count("MOV001001_2.MPG"), keepOriginal ? 1u : 0u);
    if (keepOriginal) {
      EXPECT_EQ(files.at("MOV001001_2.MPG"), SampleVideo());
    }
    for (const auto& [name, bytes] : files) {
      EXPECT_TRUE(name.rfind("MOV001001_2.", 0) == 0 || name == "MOV001001.m2v") << name;
    }
  }
}

// Between the question and the copy another program may take a new name or free an old one:
// nothing there is ever replaced, and an entry whose name was taken fails with its reason.
TEST_F(KeepBothTest, ANameTakenOrFreedAfterTheQuestionReplacesNothing) {
  struct Case {
    const char* note;
    const char* appears;  // created once the first entry is copying; empty: none
    const char* freed;    // removed then; empty: none
    bool demux;
    bool secondDone;
  } cases[] = {
      {"the second copy's new name is taken", "PIC_100_002_2.JPG", "", false, false},
      {"the first card's file goes away", "", "PIC_100_002.JPG", false, true},
      {"a stream file of the video's new name appears", "MOV001001_2.ac3", "", true, false},
      {"a stream file of a kind the video lacks appears", "MOV001001_2.m2a", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::filesystem::remove_all(destination);
    std::filesystem::create_directories(destination);
    catalogue.entries.clear();
    test::RecordingEvents told;
    options.demux = c.demux;
    temp.Write("dest/PIC_100_001.JPG", "other 1");
    temp.Write("dest/PIC_100_002.JPG", "other 2");
    temp.Write("dest/MOV001001.MPG", "other video");
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    if (c.demux) {
      AddVideo("PRG001", "MOV001.MOD");
    } else {
      AddStill("100JVC", "PIC_0002.JPG", kStill);
    }
    Files expected = DestinationFiles();
    told.OnStatus(0, "Copying", [&] {
      if (*c.appears != '\0') {
        temp.Write(std::string("dest/") + c.appears, "another program's");
        expected[c.appears] = "another program's";
      }
      if (*c.freed != '\0') {
        std::filesystem::remove(Dest(c.freed));
        expected.erase(c.freed);
      }
    });
    told.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});

    const CopyJobSummary summary = CopyWorker(told, catalogue, options, flags);

    EXPECT_EQ(summary.done, c.secondDone ? 2 : 1);
    EXPECT_EQ(told.Statuses(1).back(), c.secondDone ? "Done" : "Failed");
    expected["PIC_100_001_2.JPG"] = kStill;
    const std::string secondName = catalogue.entries[1].destName;
    EXPECT_EQ(secondName, c.demux ? "MOV001001_2.MPG" : "PIC_100_002_2.JPG");
    Files after = DestinationFiles();
    if (c.demux) {
      // The copy stays, the only whole form of a recording whose split failed, and so may a
      // stream file that got its name before the one that was taken.
      EXPECT_EQ(after.at(secondName), SampleVideo());
      after.erase(secondName);
      after.erase("MOV001001_2.m2v");
      if (c.secondDone) after.erase("MOV001001_2.ac3");
    } else if (c.secondDone) {
      expected[secondName] = kStill;
    }
    EXPECT_EQ(after, expected);
    for (const auto& [name, bytes] : after) {
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
  }
}

// What scan --names --keep-both shows is what the job writes.
TEST_F(KeepBothTest, TheNamesBeforeTheJobAreTheNamesItWrites) {
  temp.Write("dest/PIC_100_001.JPG", "other");
  temp.Write("dest/PIC_100_001_2.JPG", "other");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  FileCatalogue shown = catalogue;
  NameCopiesBesideRecord(shown, options, options.offloadRecord, true);
  events.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});

  RunJob();

  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    EXPECT_EQ(shown.entries[i].destName, catalogue.entries[i].destName);
    EXPECT_TRUE(platform::FileExists(CopyPath(shown.entries[i])));
  }
}

}  // namespace
}  // namespace camdrop
