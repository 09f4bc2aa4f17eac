/*
 * Checks how copies are given destination names that do not collide, with fixed tables and with
 * random catalogues compared against a slow, literal form of the same rule. The tests build a
 * catalogue from folders and names, let MakeDestinationNamesUnique change it in place, and read
 * the names back in entry order. Later tests add the two other sources of taken names: copies
 * known from a record, and a callback that says whether a name is in use. With demux on, names are
 * compared without their extensions.
 */
#include "copy/unique_names.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "copy/copy_path.h"

namespace camdrop {
namespace {

class UniqueNames : public ::testing::Test {};

// Entries keep the order of the names, duplicates included; that order decides which of two
// colliding entries keeps its name.
FileCatalogue CatalogueOf(const std::vector<std::string>& names,
                          const std::string& folder = "dest") {
  FileCatalogue catalogue;
  for (const auto& name : names) {
    FileEntry entry;
    entry.destFolder = folder;
    entry.destName = name;
    catalogue.entries.push_back(entry);
  }
  return catalogue;
}

std::vector<std::string> NamesOf(const FileCatalogue& catalogue) {
  std::vector<std::string> names;
  for (const auto& entry : catalogue.entries) names.push_back(entry.destName);
  return names;
}

struct Case {
  const char* note;
  int demux;
  std::vector<std::string> names;
  std::vector<std::string> expected;
};

TEST_F(UniqueNames, NumbersOnlyTheLaterOfCollidingNames) {
  // For A.MPG, A.MPG, A_2.MPG the second entry tries A_2, finds it is the third entry's plain name
  // and becomes A_3.MPG. With demux, A.MPG, A.JPG and a share one stem whatever their case, so the
  // later two become A_2.JPG and a_3.
  const Case cases[] = {
      {"no collision: untouched",
       0,
       {"MOV001001.MPG", "PIC_100_001.JPG"},
       {"MOV001001.MPG", "PIC_100_001.JPG"}},
      {"two camcorders",
       0,
       {"MOV001001.MPG", "MOV001001.MPG", "MOV001001.MPG"},
       {"MOV001001.MPG", "MOV001001_2.MPG", "MOV001001_3.MPG"}},
      {"stills in one second",
       0,
       {"PIC_20060901_120000.JPG", "PIC_20060901_120000.JPG"},
       {"PIC_20060901_120000.JPG", "PIC_20060901_120000_2.JPG"}},
      {"a number never takes a later entry's own name",
       0,
       {"A.MPG", "A.MPG", "A_2.MPG"},
       {"A.MPG", "A_3.MPG", "A_2.MPG"}},
      {"nor an earlier entry's number",
       0,
       {"A.MPG", "A.MPG", "A_2.MPG", "A_2.MPG", "A.MPG"},
       {"A.MPG", "A_3.MPG", "A_2.MPG", "A_2_2.MPG", "A_4.MPG"}},
      {"letter case does not tell copies apart", 0, {"A.MPG", "a.mpg"}, {"A.MPG", "a_2.mpg"}},
      {"no extension", 0, {"NAME", "NAME"}, {"NAME", "NAME_2"}},
      {"only the last dot starts the extension",
       0,
       {"A.B.MPG", "a.b.mpg"},
       {"A.B.MPG", "a.b_2.mpg"}},
      {"other extensions do not collide", 0, {"A.MPG", "A.JPG"}, {"A.MPG", "A.JPG"}},
      // Demultiplexed, A.MPG also writes A.m2v and A.ac3: names without extensions collide.
      {"stream files collide with a same-named entry",
       1,
       {"A.MPG", "A.JPG", "a"},
       {"A.MPG", "A_2.JPG", "a_3"}},
      {"stream files: a number skips every stem in use",
       1,
       {"A.MPG", "A.MOD", "A_2.JPG"},
       {"A.MPG", "A_3.MOD", "A_2.JPG"}},
      {"stream files: distinct stems stay",
       1,
       {"MOV001001.MPG", "MOV001002.MPG", "PIC_1.JPG"},
       {"MOV001001.MPG", "MOV001002.MPG", "PIC_1.JPG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    FileCatalogue catalogue = CatalogueOf(c.names);
    MakeDestinationNamesUnique(catalogue, c.demux != 0);
    EXPECT_EQ(NamesOf(catalogue), c.expected);
  }
}

TEST_F(UniqueNames, FoldersArePartOfThePath) {
  FileCatalogue catalogue = CatalogueOf({"A.MPG", "A.MPG"});
  // The same name in two folders makes two different paths, so neither entry is numbered.
  catalogue.entries[1].destFolder = "other";
  MakeDestinationNamesUnique(catalogue, false);
  EXPECT_EQ(NamesOf(catalogue), (std::vector<std::string>{"A.MPG", "A.MPG"}));
}

TEST_F(UniqueNames, TwentyThousandStillsOfOneSecond) {
  constexpr int kStills = 20000;
  FileCatalogue catalogue =
      CatalogueOf(std::vector<std::string>(kStills, "PIC_20060901_120000.JPG"));
  // Entry i ends up with number i + 1. Counting from 2 afresh for each entry would take about 200
  // million tries here, so this size shows up a numbering that starts over every time.
  MakeDestinationNamesUnique(catalogue, false);
  EXPECT_EQ(catalogue.entries[0].destName, "PIC_20060901_120000.JPG");
  for (int i = 1; i < kStills; ++i) {
    // ASSERT stops at the first wrong name instead of reporting thousands that follow from it.
    ASSERT_EQ(catalogue.entries[i].destName,
              "PIC_20060901_120000_" + std::to_string(i + 1) + ".JPG");
  }
}

// Beside copies already in the folder: an entry's own copy keeps its name wherever the entry
// stands, and no name of a copy still there is taken by another entry.
TEST_F(UniqueNames, CopiesAlreadyThereKeepTheirNames) {
  // The own list may be shorter than the names; entries past its end have no copy of their own. An
  // own name is kept only if it is the entry's name or that name with a number: for T.JPG an own
  // A.JPG is ignored, and for A.JPG so is A_2b.JPG. In the numbered case A and A_2 are both there
  // and A_2 belongs to the second entry, so the others get A_3 and A_4.
  struct KnownCase {
    const char* note;
    int demux;
    std::vector<std::string> names;   // as AssignDestinationNames gives them
    std::vector<std::string> own;     // per entry, its own copy's name; "" none
    std::vector<std::string> copies;  // names the record gives, "-" before those gone
    std::vector<std::string> expected;
  };
  const KnownCase cases[] = {
      {"nothing known: as without", 0, {"A.JPG", "A.JPG"}, {}, {}, {"A.JPG", "A_2.JPG"}},
      {"an earlier copy of another file",
       0,
       {"A.JPG", "A.JPG"},
       {},
       {"A.JPG"},
       {"A_2.JPG", "A_3.JPG"}},
      {"a copy that is gone frees its name", 0, {"A.JPG"}, {}, {"-A.JPG"}, {"A.JPG"}},
      {"the first entry's own copy",
       0,
       {"A.JPG", "A.JPG"},
       {"A.JPG"},
       {"A.JPG"},
       {"A.JPG", "A_2.JPG"}},
      {"a later entry's own copy keeps its name",
       0,
       {"A.JPG", "A.JPG", "A.JPG"},
       {"", "", "A.JPG"},
       {"A.JPG"},
       {"A_2.JPG", "A_3.JPG", "A.JPG"}},
      {"an own copy under a number",
       0,
       {"A.JPG", "A.JPG", "A.JPG"},
       {"", "A_2.JPG", ""},
       {"A.JPG", "A_2.JPG"},
       {"A_3.JPG", "A_2.JPG", "A_4.JPG"}},
      {"an own copy of other options is named anew",
       0,
       {"T.JPG", "T.JPG"},
       {"A.JPG", ""},
       {"A.JPG"},
       {"T.JPG", "T_2.JPG"}},
      {"nor is one of a name that only begins alike",
       0,
       {"A.JPG"},
       {"A_2b.JPG"},
       {"A_2b.JPG"},
       {"A.JPG"}},
      {"one own name claimed twice: the first keeps it",
       0,
       {"A.JPG", "A.JPG"},
       {"A.JPG", "A.JPG"},
       {"A.JPG"},
       {"A.JPG", "A_2.JPG"}},
      {"letter case does not tell them apart", 0, {"a.jpg"}, {}, {"A.JPG"}, {"a_2.jpg"}},
      {"stream files of an earlier video take its stem",
       1,
       {"A.MPG", "A.JPG"},
       {},
       {"A.m2v"},
       {"A_2.MPG", "A_3.JPG"}},
      {"without demux stream files are other names", 0, {"A.MPG"}, {}, {"A.m2v"}, {"A.MPG"}},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.note);
    FileCatalogue catalogue = CatalogueOf(c.names);
    KnownCopies known;
    known.folder = "dest";
    known.own = c.own;
    std::vector<bool> there;
    for (const std::string& copy : c.copies) {
      // The leading "-" is only the table's mark and is cut off before the name is stored. Both
      // lists grow together, so an index into copies is also the index into there. A name in the
      // table must not be empty, as front() is read.
      const bool gone = copy.front() == '-';
      known.copies.push_back(gone ? copy.substr(1) : copy);
      there.push_back(!gone);
    }
    known.there = [&](std::size_t copy) { return there.at(copy); };
    MakeDestinationNamesUnique(catalogue, c.demux != 0, known);
    EXPECT_EQ(NamesOf(catalogue), c.expected);
  }
}

// The rule as it reads: each colliding entry counts from 2 until it finds a path that no
// earlier entry has and that is no entry's own.
std::vector<std::string> CountingFromTwo(FileCatalogue catalogue, bool byStem) {
  // Two entries collide when their keys are equal. Only ASCII letters are folded, in the folder as
  // well as the name. A name without a dot is its own stem, because substr with npos keeps all of
  // it.
  auto key = [byStem](const FileEntry& entry) {
    std::string name = entry.destName;
    if (byStem) name = name.substr(0, name.rfind('.'));
    std::string path = entry.destFolder + "/" + name;
    for (char& c : path) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return path;
  };
  // Gathered before any entry is renamed, so a number can be refused because a later entry has
  // that name already.
  std::set<std::string> plain;
  for (const FileEntry& entry : catalogue.entries) plain.insert(key(entry));
  std::set<std::string> taken;
  for (FileEntry& entry : catalogue.entries) {
    // Numbers are always added to the name as given; adding them to the last try would pile them
    // up, as in A_2_3.MPG.
    const std::string base = entry.destName;
    for (int number = 2; taken.count(key(entry)) != 0; ++number) {
      const auto dot = base.rfind('.');
      entry.destName = dot == std::string::npos
                           ? base + "_" + std::to_string(number)
                           : base.substr(0, dot) + "_" + std::to_string(number) + base.substr(dot);
      // Going back to base keeps the loop running, since base is known to be taken or the loop
      // would not have been entered.
      if (plain.count(key(entry)) != 0) entry.destName = base;  // try the next number
    }
    taken.insert(key(entry));
  }
  return NamesOf(catalogue);
}

// Names in use (files in an entry's own folder, for entries that may not take them) are
// passed over by the same numbering; each entry is judged in its own folder.
TEST_F(UniqueNames, NamesInUseArePassedOverInEachEntrysFolder) {
  struct InUseCase {
    const char* note;
    std::vector<std::pair<std::string, std::string>> entries;  // folder, name
    std::set<std::string> inUse;                               // "folder/name"
    std::vector<std::string> expected;
  } cases[] = {
      {"a taken name gets the first free number", {{"d", "A.JPG"}}, {"d/A.JPG"}, {"A_2.JPG"}},
      {"numbers in use are passed over", {{"d", "A.JPG"}}, {"d/A.JPG", "d/A_2.JPG"}, {"A_3.JPG"}},
      {"only the folder that has it",
       {{"d1", "A.JPG"}, {"d2", "A.JPG"}},
       {"d1/A.JPG"},
       {"A_2.JPG", "A.JPG"}},
      {"a number an entry holds is not given twice",
       {{"d", "A.JPG"}, {"d", "A.JPG"}},
       {"d/A.JPG"},
       {"A_2.JPG", "A_3.JPG"}},
      {"an entry's plain name stays its own",
       {{"d", "A.JPG"}, {"d", "A_2.JPG"}},
       {"d/A.JPG"},
       {"A_3.JPG", "A_2.JPG"}},
  };
  for (const InUseCase& c : cases) {
    SCOPED_TRACE(c.note);
    FileCatalogue catalogue;
    for (const auto& [folder, name] : c.entries) {
      FileEntry entry;
      entry.destFolder = folder;
      entry.destName = name;
      catalogue.entries.push_back(entry);
    }
    // The callback gets the entry's index along with the name tried, which lets it look in that
    // entry's own folder: with d1/A.JPG in use, A.JPG in d2 keeps its name.
    MakeDestinationNamesUnique(
        catalogue, false, KnownCopies{}, [&](std::size_t i, const std::string& name) {
          return c.inUse.count(catalogue.entries[i].destFolder + "/" + name) > 0;
        });
    EXPECT_EQ(NamesOf(catalogue), c.expected);
  }
}

// An entry whose own earlier copy's name is in use does not take it again.
TEST_F(UniqueNames, AnOwnCopysNameInUseIsPassedOverToo) {
  FileCatalogue catalogue = CatalogueOf({"A.JPG"});
  KnownCopies known;
  known.folder = "dest";
  known.own = {"A.JPG"};
  known.copies = {"A.JPG"};
  // Without the callback the entry would keep A.JPG as its own copy's name; a name in use
  // outweighs that claim.
  MakeDestinationNamesUnique(catalogue, false, known,
                             [](std::size_t, const std::string& name) { return name == "A.JPG"; });
  EXPECT_EQ(NamesOf(catalogue), std::vector<std::string>{"A_2.JPG"});
}

TEST_F(UniqueNames, SameNamesAsCountingFromTwoEachTime) {
  const std::vector<std::string> pool = {"A.MPG",     "a.mpg",   "A_2.MPG", "A_3.MPG", "A_2_2.MPG",
                                         "A.JPG",     "A_2.JPG", "A",       "a_2",     "A.B.MPG",
                                         "A.B_2.MPG", ".MPG",    "_2.MPG",  "B.MPG"};
  // The seed differs on each run and is printed on failure; putting the printed value here replays
  // the same rounds.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  for (int round = 0; round < 300; ++round) {
    // Up to 40 names drawn from a pool of 14 make collisions frequent, including numbered names
    // that meet plain ones.
    std::vector<std::string> names(1 + random() % 40);
    for (auto& name : names) name = pool[random() % pool.size()];
    FileCatalogue catalogue = CatalogueOf(names);
    // "Dest" and "dest" count as one folder, so this mixes letter case in the folder part too.
    for (auto& entry : catalogue.entries) entry.destFolder = random() % 4 == 0 ? "Dest" : "dest";
    const bool demux = random() % 2 != 0;
    // Must come before the call below, which overwrites the names that both results start from.
    const std::vector<std::string> expected = CountingFromTwo(catalogue, demux);
    MakeDestinationNamesUnique(catalogue, demux);
    ASSERT_EQ(NamesOf(catalogue), expected) << "seed " << seed << ", round " << round;
  }
}

}  // namespace
}  // namespace camdrop
