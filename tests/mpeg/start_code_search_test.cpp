#include "mpeg/start_code_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace camdrop {
namespace {

// Every way of searching this build and processor have, the chosen one given back after.
class EverySearch {
 public:
  EverySearch() : chosen_(ChosenPrefixSearch()) {}
  ~EverySearch() { ChoosePrefixSearch(chosen_); }
  std::vector<PrefixSearch> Available() const {
    std::vector<PrefixSearch> searches;
    for (PrefixSearch search :
         {PrefixSearch::kBytewise, PrefixSearch::kSse2, PrefixSearch::kAvx2}) {
      if (IsPrefixSearchAvailable(search)) searches.push_back(search);
    }
    return searches;
  }

 private:
  PrefixSearch chosen_;
};

std::size_t Search(const std::string& data, std::size_t from, std::size_t end) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(data.data());
  const std::size_t at = FindStartCodePrefix(b + from, end - from);
  return at == kNoStartCodePrefix ? at : from + at;
}

// The first prefix from `from` on, one byte at a time.
std::size_t ReferenceSearch(const std::string& data, std::size_t from) {
  for (std::size_t j = from; j + 2 < data.size(); ++j) {
    if (data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 1) return j;
  }
  return kNoStartCodePrefix;
}

// Random streams of payload, zero runs long and short, prefixes and value bytes, some
// longer than a few blocks of the vector searches, so that prefixes and zero runs fall on
// every side of the blocks that the search rules out at once.
std::string RandomStream(std::mt19937& random) {
  const std::size_t length = random() % 2 == 0 ? 20'000 + random() % 30'000 : random() % 3000;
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
  return data;
}

TEST(StartCode, FoundAtEveryOffsetAndEveryDistanceFromTheEnd) {
  // The search takes bytes in blocks: a prefix at any place in or after one, the bytes
  // ending at once or a little or a block later, is found where it stands.
  EverySearch searches;
  for (PrefixSearch search : searches.Available()) {
    ChoosePrefixSearch(search);
    for (std::size_t at = 0; at < 300; ++at) {
      for (std::size_t after : {0, 1, 2, 127, 129}) {
        const std::string data =
            std::string(at, '\xFF') + std::string("\0\0\x01\xB3", 4) + std::string(after, '\x01');
        const std::string where = "search " + std::to_string(static_cast<int>(search)) + ", at " +
                                  std::to_string(at) + ", then " + std::to_string(after);
        ASSERT_EQ(Search(data, 0, data.size()), at) << where;
        EXPECT_EQ(Search(data, at + 1, data.size()), kNoStartCodePrefix) << where;
        EXPECT_EQ(Search(data, 0, at + 2), kNoStartCodePrefix) << where << ": cut by the end";
      }
    }
  }
}

TEST(StartCode, OnlyValidBytesAreSearched) {
  // Payload with a pair of zero bytes that makes the block search look closely, followed
  // in memory by prefixes: the bytes past the end are not the search's, and no search may
  // find a prefix among them.
  std::string codes;
  while (codes.size() < 512) codes += std::string("\0\0\x01\xB3", 4);
  EverySearch searches;
  for (PrefixSearch search : searches.Available()) {
    ChoosePrefixSearch(search);
    for (std::size_t tail : {130, 131, 160, 258, 259, 270, 287, 288, 289, 300, 385, 511}) {
      for (std::size_t pair : {0, 100, 126, 128, 200, 254}) {
        if (pair + 2 > tail) continue;
        std::string data(tail, '\xFF');
        data[pair] = data[pair + 1] = '\0';
        data += codes;
        const std::string where = "search " + std::to_string(static_cast<int>(search)) + ", tail " +
                                  std::to_string(tail) + ", zeros at " + std::to_string(pair);
        EXPECT_EQ(Search(data, 0, tail), kNoStartCodePrefix) << where;
      }
    }
  }
}

TEST(StartCode, SamePrefixesAsByteByByteSearch) {
  const std::uint32_t seed = std::random_device{}();
  std::mt19937 random(seed);
  EverySearch searches;
  for (int round = 0; round < 100; ++round) {
    const std::string data = RandomStream(random);
    for (PrefixSearch search : searches.Available()) {
      ChoosePrefixSearch(search);
      // From each prefix on, and now and then from a random place.
      for (std::size_t from = 0, call = 0; from < data.size(); ++call) {
        const std::size_t expected = ReferenceSearch(data, from);
        ASSERT_EQ(Search(data, from, data.size()), expected)
            << "seed " << seed << ", round " << round << ", search " << static_cast<int>(search)
            << ", call " << call;
        if (expected == kNoStartCodePrefix) break;
        from = random() % 8 == 0 ? from + 1 + random() % 700 : expected + 1;
      }
    }
  }
}

}  // namespace
}  // namespace camdrop
