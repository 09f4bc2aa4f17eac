// The offload record as copy jobs write it and scans read it, on real files: what a Done
// entry leaves in it, which entries it shows as Already Copied and when the disk says
// otherwise, and records that are damaged or can't be written.
#include "copy/offload_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/options.h"
#include "common/content_hash.h"
#include "copy/already_copied.h"
#include "platform/files.h"
#include "platform/full_path.h"
#include "platform/paths.h"
#include "platform/record_file.h"
#include "support/copy_job_fixture.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::SampleVideo;
using ::testing::ElementsAre;
using ::testing::SizeIs;

// Holds no zero byte, so std::string(kStill).size() is its full length of 15 bytes.
constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

class OffloadRecordTest : public test::CopyJobTest {
 protected:
  OffloadRecordTest() { record = temp.Path("data/camdrop/offloads.jsonl"); }

  // One flag for each catalogue entry, in catalogue order. The record is read again on each call,
  // so a test can change the disk or the record between two calls.
  std::vector<bool> Copied(const std::string& folder) {
    return AlreadyCopiedFrom(catalogue, record, folder);
  }
};

TEST_F(OffloadRecordTest, EachDoneEntryIsOneLineWithTheCardNameWhatWasReadAndTheFilesLeft) {
  // With both options set, a video leaves three files: the copy itself and its two streams. They
  // make the list of files in the record longer than one.
  Demux = 1;
  DemuxKeepOriginal = 1;
  AddStill("100JVC", "PIC_0005.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  ASSERT_EQ(RunJob().done, 2);

  const std::vector<OffloadEntry> entries = ReadOffloadRecord(record);
  ASSERT_THAT(entries, SizeIs(2));
  // The name is the path from the card's root with forward slashes, not the full source path.
  EXPECT_EQ(entries[0].card, "DCIM/100JVC/PIC_0005.JPG");
  EXPECT_EQ(entries[0].size, std::string(kStill).size());
  EXPECT_EQ(entries[0].digest, DigestOf(kStill, std::string(kStill).size()));
  EXPECT_EQ(entries[0].destination, platform::FullPath(destination));
  ASSERT_THAT(entries[0].files, SizeIs(1));
  EXPECT_EQ(entries[0].files[0].path, Dest("PIC_100_005.JPG"));

  const std::string video = SampleVideo();
  EXPECT_EQ(entries[1].card, "SD_VIDEO/PRG001/MOV001.MOD");
  // The digest belongs to the bytes read from the card, while `files` lists what was left in the
  // destination, with sizes of their own.
  EXPECT_EQ(entries[1].digest, DigestOf(video.data(), video.size()));
  // Only the file names are kept for the comparison, so the temporary folder's path does not
  // matter; the recorded sizes are checked against the disk on the way.
  std::vector<std::string> left;
  for (const RecordedFile& file : entries[1].files) {
    left.push_back(fs::path(file.path).filename().string());
    EXPECT_EQ(file.size, fs::file_size(file.path)) << file.path;
  }
  EXPECT_THAT(left, ElementsAre("MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"));
  // One line each, ending the file.
  const std::string text = ReadFile(record);
  // Two line ends for two entries, with the last one closing the text: no entry is spread over
  // several lines and none is left open.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(OffloadRecordTest, AFailedEntryIsNotRemembered) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // The second entry is a copy of the first with a source that does not exist, so one job holds a
  // success and a failure.
  catalogue.entries.push_back(catalogue.entries[0]);
  catalogue.entries[1].sourcePath = temp.Path("card/DCIM/100JVC/PIC_0002.JPG");  // not there
  catalogue.entries[1].fileName = "PIC_0002.JPG";
  CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.failed, 1);
  ASSERT_THAT(ReadOffloadRecord(record), SizeIs(1));
  EXPECT_EQ(ReadOffloadRecord(record)[0].card, "DCIM/100JVC/PIC_0001.JPG");
}

// After one job, which entries the record shows in the destination when the disk has changed.
TEST_F(OffloadRecordTest, OnlyWhatTheDiskStillShowsIsAlreadyCopied) {
  struct Case {
    const char* change;
    std::function<void()> make;
    std::vector<bool> copied;  // still, video, new clip
    bool inOtherFolder = false;
  };
  // `make` runs after the job, so each change is made to a finished copy. Rewriting the still
  // changes its size from 15 to 11 bytes, and the card no longer matches what was recorded
  // although the copy is untouched. The last case changes nothing and asks about another folder
  // instead.
  const std::vector<Case> cases = {
      {"nothing", [] {}, {true, true, false}},
      {"the still's copy deleted",
       [this] { fs::remove(Dest("PIC_100_001.JPG")); },
       {false, true, false}},
      {"the video's copy cut shorter",
       [this] { fs::resize_file(Dest("MOV001001.MPG"), 1000); },
       {true, false, false}},
      {"the card's still rewritten",
       [this] { temp.Write("card/DCIM/100JVC/PIC_0001.JPG", "other bytes"); },
       {false, true, false}},
      {"another destination", [] {}, {false, false, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Destination, record and catalogue are cleared for each case; otherwise an entry or a file
    // from the case before could make a flag true.
    fs::remove_all(destination);
    fs::create_directories(destination);
    fs::remove(record);
    catalogue.entries.clear();
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    AddVideo("PRG001", "MOV001.MOD");
    ASSERT_EQ(RunJob().done, 2);
    // Added after the job and so not in the record, which is why the third flag is false in each
    // case.
    AddVideo("PRG001", "MOV002.MOD");  // a clip recorded since
    c.make();
    const std::string other = temp.Path("other");
    fs::create_directories(other);
    EXPECT_EQ(Copied(c.inOtherFolder ? other : destination), c.copied);
    // The destination with a separator at its end is the same folder.
    if (!c.inOtherFolder) {
      EXPECT_EQ(Copied(destination + platform::kPathSeparator), c.copied);
    }
  }
}

// A damaged record costs only its damaged lines: the job copies, and the record takes the
// new entries so that they read back.
TEST_F(OffloadRecordTest, ADamagedRecordIsReadAroundTheDamageAndTakesNewEntries) {
  struct Case {
    const char* damage;
    std::function<void(const std::string& record, const std::string& goodLine)> make;
    bool firstStillReads;  // the good line before the damage
    bool newEntriesRead;   // the job's entries afterwards
  };
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::vector<Case> cases = {
      {"cut mid-line",
       [](const std::string& r, const std::string& good) {
         // Leaves half a line without a line end. The job's entry has to start on a line of its
         // own, or it would be joined to this half and lost with it.
         std::ofstream(r, std::ios::binary) << good << good.substr(0, good.size() / 2);
       },
       true, true},
      {"random bytes",
       [&](const std::string& r, const std::string& good) {
         // The good line stands between two stretches of noise. The line end after the first keeps
         // it apart from the noise before it, and its own line end keeps it apart from the noise
         // after it.
         std::ofstream(r, std::ios::binary) << noise << "\n" << good << noise;
       },
       true, true},
      {"garbage lines and other JSON",
       [](const std::string& r, const std::string& good) {
         // Four lines that are no entry, one of them empty, come before the good one, so reading
         // must skip a bad line and not stop there.
         std::ofstream(r, std::ios::binary) << "{\"v\":2}\n[1,2]\n{not json\n\n" << good;
       },
       true, true},
      {"a folder in its place",
       [](const std::string& r, const std::string&) { fs::create_directories(r); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    fs::remove_all(destination);
    fs::create_directories(destination);
    fs::remove_all(fs::path(record).parent_path());
    fs::create_directories(fs::path(record).parent_path());
    catalogue.entries.clear();
    // A good line of an earlier job: the still, copied and still there.
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    // A real job makes the good line, so it carries the true paths, sizes and digest of files that
    // are on the disk.
    ASSERT_EQ(RunJob().done, 1);
    const std::string good = ReadFile(record);
    ASSERT_FALSE(good.empty());
    // The file has to go before the damage is made, because the last case creates a folder under
    // the same name.
    fs::remove(record);
    c.make(record, good);

    EXPECT_EQ(Copied(destination), std::vector<bool>{c.firstStillReads});
    AddVideo("PRG001", "MOV001.MOD");
    // The still is left out of the second job, so `done` counts the video alone. The still's flag
    // afterwards comes from the old line, not from a new copy.
    catalogue.entries[0].chosen = false;
    const CopyJobSummary summary = RunJob();
    EXPECT_EQ(summary.done, 1);
    // Also expected with a folder in the record's place: a record that can't be written does not
    // make the copy fail or change the closing message.
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(window.Messages().back().first, "Success");
    EXPECT_EQ(Copied(destination), (std::vector<bool>{c.firstStillReads, c.newEntriesRead}));
  }
}

TEST_F(OffloadRecordTest, TwoWritersAtOnceNeverMixTheirLines) {
  constexpr int kLines = 200;
  OffloadEntry entry;
  entry.card = "SD_VIDEO/PRG001/MOV001.MOD";
  entry.destination = destination;
  entry.files = {{Dest("MOV001001.MPG"), 1}};
  auto write = [&](const std::string& name) {
    // Each thread changes a copy of its own, so the record file is the one thing both write to.
    OffloadEntry mine = entry;
    mine.card = name;
    for (int i = 0; i < kLines; ++i) EXPECT_TRUE(AppendToOffloadRecord(record, mine));
  };
  std::thread one(write, "SD_VIDEO/PRG001/MOV001.MOD");
  std::thread two(write, "SD_VIDEO/PRG001/MOV002.MOD");
  one.join();
  two.join();
  const std::string text = ReadFile(record);
  // 400 line ends alone would not show mixed lines, as two could be interleaved and keep the
  // count. The next check needs all 400 to be read back as entries.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kLines);
  EXPECT_THAT(ReadOffloadRecord(record), SizeIs(2 * kLines));
}

#ifndef _WIN32
TEST_F(OffloadRecordTest, TheRecordIsNeverWrittenThroughALink) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  const std::string elsewhere = temp.Write("elsewhere.txt", "keep me\n");
  struct Case {
    const char* link;
    std::function<void()> make;
  };
  const std::string folder = fs::path(record).parent_path().string();
  // A link can stand at two levels, the record itself or the folder that holds it. Either would
  // lead the write to a place outside the record's own folder.
  const std::vector<Case> cases = {
      {"the record a link",
       [&] {
         fs::create_directories(folder);
         fs::create_symlink(elsewhere, record);
       }},
      {"its folder a link",
       [&] {
         fs::create_directories(temp.Path("other-folder"));
         fs::create_directories(fs::path(folder).parent_path());
         fs::create_directory_symlink(temp.Path("other-folder"), folder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::remove_all(destination);
    fs::create_directories(destination);
    // The link is removed, not its target: neither remove nor remove_all follows a symbolic link,
    // so elsewhere.txt and other-folder outlive the clean-up.
    fs::remove(folder + "/offloads.jsonl");
    fs::remove_all(folder);
    c.make();
    EXPECT_EQ(RunJob().done, 1) << "the copy is done all the same";
    EXPECT_EQ(ReadFile(elsewhere), "keep me\n");
    // The folder does not exist in the first case, which does not create it. In the second it is
    // the link's target and has to stay empty.
    EXPECT_TRUE(!fs::exists(temp.Path("other-folder")) || fs::is_empty(temp.Path("other-folder")));
    EXPECT_THAT(ReadOffloadRecord(record), SizeIs(0));
  }
}
#endif

TEST_F(OffloadRecordTest, AnEntryAfterACutOffLineStartsOnAFreshLine) {
  OffloadEntry entry;
  entry.card = "DCIM/100JVC/PIC_0001.JPG";
  entry.destination = destination;
  entry.files = {{Dest("PIC_100_001.JPG"), 3}};
  // RecordLine ends the line with its own line end; the exact comparison below counts on it.
  const std::string line = RecordLine(entry);
  fs::create_directories(fs::path(record).parent_path());
  std::ofstream(record, std::ios::binary) << line << line.substr(0, 20);
  ASSERT_TRUE(AppendToOffloadRecord(record, entry));
  // The cut-off piece is kept and closed with a line end, not removed. The file then has three
  // lines, and two of them read as entries.
  EXPECT_EQ(ReadFile(record), line + line.substr(0, 20) + "\n" + line);
  EXPECT_THAT(ReadOffloadRecord(record), SizeIs(2));
}

}  // namespace
}  // namespace camdrop
