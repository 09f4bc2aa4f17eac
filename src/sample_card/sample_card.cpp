/*
 * Writes a fixed set of files below a root folder, each a copy of data built into the program.
 * WriteSampleCard walks SampleCardLayout in order: it makes the folder, looks the content up by
 * name, writes it and then sets the times. FileTimeOf computes those times from UTC calendar
 * dates, so they don't depend on the local time zone.
 */
#include "sample_card/sample_card.h"

#include <cstdio>
#include <cstring>

#include "copy/file_times.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop::sample {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};
const EmbeddedFile* EmbeddedFiles();

namespace {

const EmbeddedFile* FindEmbedded(const char* name) {
  // An entry with a null name ends the table.
  for (const EmbeddedFile* file = EmbeddedFiles(); file->name != nullptr; ++file) {
    if (std::strcmp(file->name, name) == 0) return file;
  }
  return nullptr;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // The year is counted from March, so that a leap day falls at its end: January and February
  // belong to the year before.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 2006-09-01: era 5, year 6, day 184, so 730485 + 2375 - 719468 = 13392.
  return era * 146097 + dayOfEra - 719468;
}

// Splits "a/b/c" and joins the parts with the platform's separator below `root`.
std::string PathBelow(const std::string& root, const std::string& relative) {
  std::string path = root;
  std::size_t start = 0;
  // After the last part, start is one past the size, which ends the loop: "a/b/c" has size 5, its
  // parts start at 0, 2 and 4, and then start is 6.
  while (start <= relative.size()) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    path = platform::JoinPath(path, relative.substr(start, slash - start));
    start = slash + 1;
  }
  return path;
}

}  // namespace

std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t seconds =
      DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  // FILETIME counts units of 100 nanoseconds, 10000000 to a second. The result is unsigned, so the
  // date must not lie before 1601.
  return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * 10000000u;
}

std::vector<SampleCardFile> SampleCardLayout() {
  return {
      {"SD_VIDEO/PRG001/MOV001.MOD", "plain-4x3.mod", FileTimeOf(2006, 9, 1, 10, 0, 0)},
      {"SD_VIDEO/PRG001/MOV002.MOD", "wide-4x3.mod", FileTimeOf(2006, 9, 1, 10, 5, 30)},
      // Taken at 23:30 UTC: a day later east of UTC.
      {"SD_VIDEO/PRG00A/MOV00F.MOD", "wide-4x3.mod", FileTimeOf(2006, 9, 1, 23, 30, 0)},
      {"DCIM/100JVCGR/PIC_0001.JPG", "still-a.jpg", FileTimeOf(2006, 9, 1, 12, 0, 0)},
      {"DCIM/100JVCGR/PIC_0002.JPG", "still-b.jpg", FileTimeOf(2006, 9, 1, 12, 0, 1)},
      {"DCIM/100JVCGR/PIC_1000.JPG", "still-a.jpg", FileTimeOf(2006, 9, 2, 8, 15, 0)},
  };
}

bool WriteSampleCard(const std::string& root, std::string& error) {
  for (const SampleCardFile& file : SampleCardLayout()) {
    const std::string path = PathBelow(root, file.path);
    const std::string folder = platform::ParentFolder(path);
    if (!platform::CreateFolders(folder)) {
      error = "Cannot create the folder " + folder;
      return false;
    }
    const EmbeddedFile* content = FindEmbedded(file.content);
    std::FILE* out = platform::OpenFile(path, "wb");
    if (out == nullptr) {
      error = "Cannot create " + path;
      return false;
    }
    // An unknown content name counts as a failed write; the null test comes first so that content
    // is not dereferenced.
    const bool written =
        content != nullptr && std::fwrite(content->data, 1, content->size, out) == content->size;
    // fclose comes first so that the file is closed after a failed write too; it also reports
    // buffered data that could not be written.
    if (std::fclose(out) != 0 || !written) {
      error = "Cannot write " + path;
      return false;
    }
    // Set after closing, since writing out the data would change the modification time again.
    if (!platform::WriteTimes(path, {file.creation, file.creation, file.creation})) {
      error = "Cannot set the times of " + path;
      return false;
    }
  }
  return true;
}

}  // namespace camdrop::sample
