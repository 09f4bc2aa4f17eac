// The offload record as copy jobs write it and scans read it, on real files: what a Done
// entry leaves in it, which entries it shows as Already Copied and when the disk says
// otherwise, and records that are damaged or can't be written.
#include "copy/offload_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "common/content_hash.h"
#include "copy/already_copied.h"
#include "copy/destination_names.h"
#include "platform/file_identity.h"
#include "platform/file_times.h"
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
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

class OffloadRecordTest : public test::CopyJobTest {
 protected:
  OffloadRecordTest() { record = temp.Path("data/camdrop/offloads.jsonl"); }

  std::vector<bool> Copied(const std::string& folder) {
    return AlreadyCopiedFrom(catalogue, record, folder);
  }
};

TEST_F(OffloadRecordTest, EachDoneEntryIsOneLineWithTheCardNameWhatWasReadAndTheFilesLeft) {
  options.demux = 1;
  options.demuxKeepOriginal = 1;
  AddStill("100JVC", "PIC_0005.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  ASSERT_EQ(RunJob().done, 2);

  const std::vector<OffloadEntry> entries = ReadOffloadRecord(record);
  ASSERT_THAT(entries, SizeIs(2));
  EXPECT_EQ(entries[0].card, "DCIM/100JVC/PIC_0005.JPG");
  EXPECT_EQ(entries[0].size, std::string(kStill).size());
  EXPECT_EQ(entries[0].digest, DigestOf(kStill, std::string(kStill).size()));
  EXPECT_EQ(entries[0].destination, platform::FullPath(destination));
  ASSERT_THAT(entries[0].files, SizeIs(1));
  EXPECT_EQ(entries[0].files[0].path, Dest("PIC_100_005.JPG"));

  const std::string video = SampleVideo();
  EXPECT_EQ(entries[1].card, "SD_VIDEO/PRG001/MOV001.MOD");
  EXPECT_EQ(entries[1].digest, DigestOf(video.data(), video.size()));
  std::vector<std::string> left;
  for (const RecordedFile& file : entries[1].files) {
    left.push_back(fs::path(file.path).filename().string());
    EXPECT_EQ(file.size, fs::file_size(file.path)) << file.path;
  }
  EXPECT_THAT(left, ElementsAre("MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"));
  // One line each, ending the file.
  const std::string text = ReadFile(record);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(OffloadRecordTest, AFailedEntryIsNotRemembered) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  catalogue.entries.push_back(catalogue.entries[0]);
  catalogue.entries[1].sourcePath = temp.Path("card/DCIM/100JVC/PIC_0002.JPG");  // not there
  catalogue.entries[1].fileName = "PIC_0002.JPG";
  CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.failed, 1);
  ASSERT_THAT(ReadOffloadRecord(record), SizeIs(1));
  EXPECT_EQ(ReadOffloadRecord(record)[0].card, "DCIM/100JVC/PIC_0001.JPG");
}

// The same bytes at another place, the file's time put back as it was: a copy or a card
// file replaced or rewritten by something of its length.
void Replace(const std::string& path, const std::string& bytes) {
  const fs::file_time_type time = fs::last_write_time(path);
  ASSERT_EQ(bytes.size(), fs::file_size(path));
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << bytes;
  fs::last_write_time(path, time);
}
void Rewrite(const std::string& path, std::size_t at) {
  const fs::file_time_type time = fs::last_write_time(path);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(at));
  file.put('#');
  file.close();
  fs::last_write_time(path, time);
}

// After one job, which entries the record shows in the destination when the disk has changed.
TEST_F(OffloadRecordTest, OnlyWhatTheDiskStillShowsIsAlreadyCopied) {
  struct Case {
    const char* change;
    std::function<void()> make;
    std::vector<bool> copied;  // still, video, new clip
    bool inOtherFolder = false;
  };
  const std::string still = "card/DCIM/100JVC/PIC_0001.JPG";
  const std::string otherStill(std::string(kStill).size(), 'o');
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
      {"the still's copy replaced by another file of its length and time",
       [&] { Replace(Dest("PIC_100_001.JPG"), otherStill); },
       {false, true, false}},
      {"the video's copy rewritten in place, its time put back",
       [this] { Rewrite(Dest("MOV001001.MPG"), 20000); },
       {true, false, false}},
      // A card formatted and filled again, its clock reset: names, lengths and times meet.
      {"another card's still of the same name, length and time",
       [&] { Replace(temp.Path(still), otherStill); },
       {false, true, false}},
      {"another card's clip of the same name, length and time",
       [this] { Rewrite(temp.Path("card/SD_VIDEO/PRG001/MOV001.MOD"), 30000); },
       {true, false, false}},
      {"another destination", [] {}, {false, false, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    fs::remove_all(destination);
    fs::create_directories(destination);
    fs::remove(record);
    catalogue.entries.clear();
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    AddVideo("PRG001", "MOV001.MOD");
    ASSERT_EQ(RunJob().done, 2);
    AddVideo("PRG001", "MOV002.MOD");  // a clip recorded since
    c.make();
    const std::string other = temp.Path("other");
    fs::create_directories(other);
    EXPECT_EQ(Copied(c.inOtherFolder ? other : destination), c.copied);
    if (c.inOtherFolder) continue;
    // The same folder under other spellings of its path.
    const std::string sep(1, platform::kPathSeparator);
    std::vector<std::string> spellings = {destination + sep, destination + sep + sep,
                                          destination + sep + "." + sep,
                                          temp.Path("card") + sep + ".." + sep + "dest"};
#ifndef _WIN32
    fs::remove(temp.Path("link"));
    fs::create_directory_symlink(destination, temp.Path("link"));
    spellings.push_back(temp.Path("link"));
#endif
    for (const std::string& spelling : spellings) {
      EXPECT_EQ(Copied(spelling), c.copied) << spelling;
    }
  }
}

// A line of the first version has neither a sample of the card file nor the copies'
// identities: it proves nothing, but its copies keep their names.
TEST_F(OffloadRecordTest, AFirstVersionLineKeepsItsNamesButProvesNothing) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  temp.Write("dest/PIC_100_001.JPG", kStill);
  platform::FileTimes times;
  ASSERT_TRUE(platform::ReadTimes(catalogue.entries[0].sourcePath, times));
  nlohmann::json files = nlohmann::json::array();
  files.push_back({{"path", Dest("PIC_100_001.JPG")}, {"size", std::string(kStill).size()}});
  const nlohmann::json line = {{"v", 1},
                               {"card", "DCIM/100JVC/PIC_0001.JPG"},
                               {"size", std::string(kStill).size()},
                               {"modified", times.lastWrite},
                               {"xxh3", "0123456789abcdef0123456789abcdef"},
                               {"destination", platform::FullPath(destination)},
                               {"files", files}};
  fs::create_directories(fs::path(record).parent_path());
  std::ofstream(record, std::ios::binary) << line.dump() << "\n";
  ASSERT_THAT(ReadOffloadRecord(record), SizeIs(1));

  EXPECT_EQ(Copied(destination), std::vector<bool>{false});
  const CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 1);
  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_EQ(catalogue.entries[0].destName, "PIC_100_001_2.JPG");
  EXPECT_EQ(ReadFile(Dest("PIC_100_001_2.JPG")), kStill);
  EXPECT_EQ(Copied(destination), std::vector<bool>{true});
}

// A new entry never takes the name of another card file's copy, not even one that is not
// in the list now; an entry copied before keeps its name. Every still of these cards was
// taken in one second, so that all have one time name ("T" below).
TEST_F(OffloadRecordTest, ANewEntryTakesTheNextFreeNameBesideEarlierCopies) {
  options.renameImageUsingTime = 1;
  struct Case {
    const char* note;
    // Per job, the card's stills by their bytes ("+" before those chosen), and the names
    // the job gives them.
    std::vector<std::pair<std::string, std::vector<std::string>>> jobs;
  };
  const std::vector<Case> cases = {
      {"the first of three copied alone first",
       {{"+a b c", {"T", "T_2", "T_3"}}, {"a +b +c", {"T", "T_2", "T_3"}}}},
      {"the last of three copied alone first",
       {{"a b +c", {"T", "T_2", "T_3"}}, {"+a +b c", {"T", "T_2", "T_3"}}}},
      // Formatted and filled again: names, lengths and times meet, the bytes do not.
      {"a second card with the same names", {{"+a +b", {"T", "T_2"}}, {"+d +e", {"T_3", "T_4"}}}},
      {"the first card again after the second",
       {{"+a", {"T"}}, {"+d", {"T_2"}}, {"a +b", {"T", "T_3"}}}},
  };
  // 2006-09-01 12:00:00 UTC.
  const std::uint64_t second = 128015856000000000ull;
  const std::string stem = TimeName("PIC", second, "JPG").substr(0, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    fs::remove_all(destination);
    fs::create_directories(destination);
    fs::remove(record);
    std::map<std::string, std::string> copies;  // every copy written so far -> its bytes
    for (const auto& [stills, names] : c.jobs) {
      SCOPED_TRACE(stills);
      catalogue.entries.clear();
      fs::remove_all(card);
      std::istringstream words(stills);
      for (std::string word; words >> word;) {
        const std::string file = "PIC_000" + std::to_string(catalogue.entries.size() + 1) + ".JPG";
        FileEntry& entry = AddStill("100JVC", file, std::string(8, word.back()));
        entry.chosen = word.front() == '+';
        ASSERT_TRUE(platform::WriteTimes(entry.sourcePath, {second, second, second}));
      }
      const CopyJobSummary summary = RunJob();
      EXPECT_EQ(summary.failed, 0);
      EXPECT_THAT(window.Questions(), IsEmpty()) << "a copy's name was taken";
      ASSERT_EQ(catalogue.entries.size(), names.size());
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = stem + names[i].substr(1) + ".JPG";
        EXPECT_EQ(catalogue.entries[i].destName, name) << "entry " << i;
        if (catalogue.entries[i].chosen) copies[name] = ReadFile(catalogue.entries[i].sourcePath);
      }
      for (const auto& [name, bytes] : copies) EXPECT_EQ(ReadFile(Dest(name)), bytes) << name;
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
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::vector<Case> cases = {
      {"cut mid-line",
       [](const std::string& r, const std::string& good) {
         std::ofstream(r, std::ios::binary) << good << good.substr(0, good.size() / 2);
       },
       true, true},
      {"random bytes",
       [&](const std::string& r, const std::string& good) {
         std::ofstream(r, std::ios::binary) << noise << "\n" << good << noise;
       },
       true, true},
      {"garbage lines and other JSON",
       [](const std::string& r, const std::string& good) {
         // A line of ours but for a length that is no whole number.
         std::string fraction = good.substr(0, good.find('\n'));
         const std::size_t size = fraction.find("\"size\":") + 7;
         fraction.replace(size, fraction.find(',', size) - size, "1e30");
         std::ofstream(r, std::ios::binary) << "{\"v\":2}\n[1,2]\n{not json\n\n"
                                            << fraction << "\n"
                                            << good;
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
    ASSERT_EQ(RunJob().done, 1);
    const std::string good = ReadFile(record);
    ASSERT_FALSE(good.empty());
    fs::remove(record);
    c.make(record, good);

    EXPECT_EQ(Copied(destination), std::vector<bool>{c.firstStillReads});
    AddVideo("PRG001", "MOV001.MOD");
    catalogue.entries[0].chosen = false;
    const CopyJobSummary summary = RunJob();
    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(window.Messages().back().first, "Success");
    // Said when the record could not take them: the next scan shows them as new.
    const std::string note = "could not note it in its offload record (" + record + ")";
    if (c.newEntriesRead) {
      EXPECT_THAT(window.Messages().back().second, ::testing::Not(HasSubstr("offload record")));
    } else {
      EXPECT_THAT(window.Messages().back().second, HasSubstr(note));
    }
    EXPECT_EQ(Copied(destination), (std::vector<bool>{c.firstStillReads, c.newEntriesRead}));
  }
}

// A line as the first version of the record wrote it.
std::string FirstVersionLine(const std::string& card, const std::string& folder,
                             const std::string& copy) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  files.push_back({{"path", copy}, {"size", 3}});
  const nlohmann::ordered_json line = {{"v", 1},
                                       {"card", card},
                                       {"size", 3},
                                       {"modified", 128015856000000000ull},
                                       {"xxh3", "0123456789abcdef0123456789abcdef"},
                                       {"destination", folder},
                                       {"files", files}};
  return line.dump() + "\n";
}

// A record of many lines, read in blocks: a line across two blocks reads whole, and only the
// folder's lines are taken, by its identity or, in lines of the first version, by where
// their path leads.
TEST_F(OffloadRecordTest, ALongRecordReadsWholeAndOnlyTheFoldersLinesAreTaken) {
  const std::string other = temp.Path("other");
  fs::create_directories(other);
  const std::optional<platform::NodeIdentity> here = platform::FolderIdentity(destination);
  ASSERT_TRUE(here);
  const platform::NodeIdentity elsewhere{here->volume, here->index + 1};
  std::string text;
  std::vector<std::string> cards;
  for (int i = 0; i < 3000; ++i) {
    const std::string card = "DCIM/100JVC/PIC_" + std::to_string(i) + ".JPG";
    const std::string name = "PIC_" + std::to_string(i) + ".JPG";
    if (i % 7 == 0) {
      // Through another spelling of the folder's path, or in another folder.
      const bool ours = i % 2 == 0;
      const std::string folder = ours ? destination + platform::kPathSeparator + "." : other;
      text += FirstVersionLine(card, folder, platform::JoinPath(folder, name));
      if (ours) cards.push_back(card);
      continue;
    }
    OffloadEntry entry;
    entry.card = card;
    entry.destination = destination;
    entry.folder = i % 3 == 0 ? *here : elsewhere;
    entry.files = {{Dest(name), 3}};
    text += RecordLine(entry);
    if (i % 3 == 0) cards.push_back(card);
  }
  fs::create_directories(fs::path(record).parent_path());
  std::ofstream(record, std::ios::binary) << text;
  ASSERT_GT(text.size(), 512u * 1024);  // more than two of the blocks it is read in
  EXPECT_THAT(ReadOffloadRecord(record), SizeIs(3000));
  std::vector<std::string> taken;
  for (const OffloadEntry& entry : ReadOffloadRecordOf(record, *here)) taken.push_back(entry.card);
  EXPECT_EQ(taken, cards);
}

TEST_F(OffloadRecordTest, TwoWritersAtOnceNeverMixTheirLines) {
  constexpr int kLines = 200;
  OffloadEntry entry;
  entry.card = "SD_VIDEO/PRG001/MOV001.MOD";
  entry.destination = destination;
  entry.files = {{Dest("MOV001001.MPG"), 1}};
  auto write = [&](const std::string& name) {
    OffloadEntry mine = entry;
    mine.card = name;
    for (int i = 0; i < kLines; ++i) EXPECT_TRUE(AppendToOffloadRecord(record, mine));
  };
  std::thread one(write, "SD_VIDEO/PRG001/MOV001.MOD");
  std::thread two(write, "SD_VIDEO/PRG001/MOV002.MOD");
  one.join();
  two.join();
  const std::string text = ReadFile(record);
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
    fs::remove(folder + "/offloads.jsonl");
    fs::remove_all(folder);
    c.make();
    EXPECT_EQ(RunJob().done, 1) << "the copy is done all the same";
    EXPECT_EQ(ReadFile(elsewhere), "keep me\n");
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
  const std::string line = RecordLine(entry);
  fs::create_directories(fs::path(record).parent_path());
  std::ofstream(record, std::ios::binary) << line << line.substr(0, 20);
  ASSERT_TRUE(AppendToOffloadRecord(record, entry));
  EXPECT_EQ(ReadFile(record), line + line.substr(0, 20) + "\n" + line);
  EXPECT_THAT(ReadOffloadRecord(record), SizeIs(2));
}

}  // namespace
}  // namespace camdrop
