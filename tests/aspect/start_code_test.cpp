#include "aspect/start_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "aspect/buffered_file.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::TempDir;

// The search as first written: a four-byte window that moves one byte at a time, each
// search starting with four fresh bytes after the previous value byte.
struct ReferenceSearch {
  const std::string& data;
  std::size_t position = 0;

  bool Next(std::uint8_t& value) {
    if (data.size() - position < 4) return false;
    std::size_t at = position;
    while (!(data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1)) {
      if (++at + 3 >= data.size()) return false;
    }
    value = static_cast<std::uint8_t>(data[at + 3]);
    position = at + 4;
    return true;
  }
  bool Find(std::uint8_t wanted) {
    for (std::uint8_t value; Next(value);) {
      if (value == wanted) return true;
    }
    return false;
  }
};

// Random streams of payload, zero runs long and short, prefixes and value bytes, some
// longer than the first refills, with a start code planted 0 to 5 bytes before each
// refill boundary, so that prefixes, zero runs and value bytes fall on every side of the
// boundaries and of the blocks that the search rules out at once.
std::string RandomStream(std::mt19937& random) {
  const std::size_t length = random() % 2 == 0 ? 200'000 + random() % 300'000 : random() % 3000;
  std::string data;
  while (data.size() < length) {
    switch (random() % 6) {
      case 0: data.append(random() % 3 == 0 ? random() % 300 : random() % 4, '\0'); break;
      case 1: data += std::string("\0\0\x01", 3); break;
      case 2: data += '\x01'; break;
      case 3: data += static_cast<char>(0xB0 + random() % 8); break;
      default:
        for (std::size_t n = random() % 5000; n > 0; --n) {
          data += static_cast<char>(random() % 64 == 0 ? 0 : 1 + random() % 255);
        }
    }
  }
  for (std::size_t boundary = BufferedFile::kFirstRefill, refill = boundary * 2; boundary < data.size();
       boundary += refill, refill *= 2) {
    const std::string code = random() % 2 == 0 ? std::string("\0\0\x01\xB3", 4) : std::string("\0\0\0\x01\xB5", 5);
    data.replace(boundary - random() % 6, code.size(), code);
  }
  return data;
}

TEST(StartCode, FoundAtEveryOffsetAndEveryDistanceFromTheEnd) {
  // The search takes bytes in blocks: a start code at any place in or after one, the file
  // ending at once or a little or a block later, is found where it stands.
  TempDir dir;
  for (std::size_t at = 0; at < 300; ++at) {
    for (std::size_t after : {0, 1, 2, 127, 129}) {
      const std::string data = std::string(at, '\xFF') + std::string("\0\0\x01\xB3", 4) + std::string(after, '\x01');
      auto file = BufferedFile::Open(dir.Write("stream.mpg", data), "rb");
      ASSERT_TRUE(file);
      std::uint8_t window[4] = {};
      ASSERT_TRUE(NextStartCode(*file, window)) << at << ", " << after;
      EXPECT_EQ(window[3], 0xB3) << at << ", " << after;
      EXPECT_EQ(file->Tell(), static_cast<std::int64_t>(at + 4)) << at << ", " << after;
      EXPECT_FALSE(NextStartCode(*file, window)) << at << ", " << after;
    }
  }
}

TEST(StartCode, OnlyValidBytesAreSearched) {
  // A full refill of start codes, then a short one of payload with a pair of zero bytes
  // that makes the block search look closely: the bytes after the short refill's end are
  // the first refill's, and no search may find a start code among them.
  const PrefixSearch chosen = ChosenPrefixSearch();
  BufferedFile::SetRefillSizes({512, 512});
  std::string codes;
  while (codes.size() < 512) codes += std::string("\0\0\x01\xB3", 4);
  TempDir dir;
  for (PrefixSearch search : {PrefixSearch::kBytewise, PrefixSearch::kSse2, PrefixSearch::kAvx2}) {
    if (!ChoosePrefixSearch(search)) continue;
    for (std::size_t tail : {130, 131, 160, 258, 259, 270, 287, 288, 289, 300, 385, 511}) {
      for (std::size_t pair : {0, 100, 126, 128, 200, 254}) {
        if (pair + 2 > tail) continue;
        std::string payload(tail, '\xFF');
        payload[pair] = payload[pair + 1] = '\0';
        const std::string where = "search " + std::to_string(static_cast<int>(search)) + ", tail " +
                                  std::to_string(tail) + ", zeros at " + std::to_string(pair);
        std::filesystem::remove(dir.Path("stream.mpg"));
        auto file = BufferedFile::Open(dir.Write("stream.mpg", codes + payload), "rb");
        ASSERT_TRUE(file);
        std::string first(512, '\0');
        ASSERT_EQ(file->Read(first.data(), first.size()), 512u);
        EXPECT_FALSE(FindStartCode(*file, 0xB3)) << where;
        EXPECT_EQ(file->Tell(), static_cast<std::int64_t>(512 + tail)) << where;
      }
    }
  }
  BufferedFile::SetRefillSizes({});
  ChoosePrefixSearch(chosen);
}

TEST(StartCode, SameStartCodesAsByteByByteSearch) {
  const std::uint32_t seed = std::random_device{}();
  std::mt19937 random(seed);
  TempDir dir;
  for (int round = 0; round < 100; ++round) {
    const std::string data = RandomStream(random);
    auto file = BufferedFile::Open(dir.Write("stream.mpg", data), "rb");
    ASSERT_TRUE(file);
    ReferenceSearch reference{data};
    // Mostly any start code, so that one missed shows; now and then the next of one value.
    for (int call = 0;; ++call) {
      bool expected, found;
      std::uint8_t value = 0, expectedValue = 0;
      if (random() % 3 != 0) {
        std::uint8_t window[4] = {};
        expected = reference.Next(expectedValue);
        found = NextStartCode(*file, window);
        value = window[3];
      } else {
        expectedValue = static_cast<std::uint8_t>(0xB0 + random() % 8);
        expected = reference.Find(expectedValue);
        found = FindStartCode(*file, expectedValue);
        value = expectedValue;
      }
      ASSERT_EQ(found, expected) << "seed " << seed << ", round " << round << ", call " << call;
      if (!found) break;
      ASSERT_EQ(value, expectedValue) << "seed " << seed << ", round " << round << ", call " << call;
      ASSERT_EQ(file->Tell(), static_cast<std::int64_t>(reference.position))
          << "seed " << seed << ", round " << round << ", call " << call;
    }
  }
}

}  // namespace
}  // namespace camdrop
