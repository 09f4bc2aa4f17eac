/*
 * Checks ContentHash against fixed digests, against itself when the same bytes arrive in pieces,
 * and against contents that differ slightly. The first two tests feed a ContentHash through Update
 * and then read Digest. The piecewise and changed-byte tests take DigestOf, one call over the
 * content, as their point of comparison.
 */
#include "common/content_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/digest_of.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::DigestOf;

// Digests from the xxHash project's own tool: `xxhsum -H2 FILE` prints high then low.
struct KnownDigest {
  const char* note;
  std::string content;
  ContentDigest digest;
};

TEST(ContentHash, GivesTheDigestsOfTheReferenceTool) {
  const KnownDigest cases[] = {
      {"nothing", "", {0x6001c324468d497fULL, 0x99aa06d3014798d8ULL}},
      {"the copy fixture",
       test::ReadFile(test::FixturePath("copy/video.mod")),
       {0x1e63a2b409d8f139ULL, 0x33327263eda69951ULL}},
  };
  for (const auto& c : cases) {
    ContentHash hash;
    hash.Update(c.content.data(), c.content.size());
    EXPECT_EQ(hash.Digest(), c.digest) << c.note;
  }
}

TEST(ContentHash, DigestDoesNotDependOnHowTheBytesAreCut) {
  const std::string content = test::ReadFile(test::FixturePath("copy/video.mod"));
  // With an empty fixture, size() - 1 would wrap round to the largest size_t, and the loop over
  // the pieces would feed nothing.
  ASSERT_FALSE(content.empty());
  const ContentDigest whole = DigestOf(content.data(), content.size());
  // The last size, one less than the content, gives one long piece followed by a single byte.
  for (std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{240}, std::size_t{4096}, content.size() - 1}) {
    ContentHash hash;
    for (std::size_t at = 0; at < content.size(); at += piece) {
      hash.Update(content.data() + at, std::min(piece, content.size() - at));
    }
    EXPECT_EQ(hash.Digest(), whole) << "pieces of " << piece;
  }
}

TEST(ContentHash, OneChangedByteChangesTheDigest) {
  std::string content = test::ReadFile(test::FixturePath("copy/video.mod"));
  ASSERT_FALSE(content.empty());
  const ContentDigest original = DigestOf(content.data(), content.size());
  for (std::size_t at : {std::size_t{0}, content.size() / 2, content.size() - 1}) {
    std::string changed = content;
    // Flipping the lowest bit gives a different byte whatever the fixture holds there, so the
    // contents surely differ.
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_NE(DigestOf(changed.data(), changed.size()), original) << "byte " << at;
  }
  EXPECT_NE(DigestOf(content.data(), content.size() - 1), original) << "one byte short";
}

}  // namespace
}  // namespace camdrop
