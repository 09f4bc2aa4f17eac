// Linux only. Runs under the corrupt_write layer (tests/support/corrupt_write), which
// CTest preloads for these cases with CORRUPT_WRITE_PATH=damaged and
// CORRUPT_WRITE_OFFSET=1048577; in a plain run they are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/content_hash.h"
#include "common/failure_reason.h"
#include "copy/read_back.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

// Writes the same 3 MiB pattern to three files, through write() or fwrite, and checks that damage
// shows up only on disk. The hash is fed from memory as each piece is written, so it describes the
// intended bytes. The file is then read directly to locate the damage, and finally handed to
// ReadBackAndCompare, which must fail for a damaged file and pass for the intact one.
constexpr std::uint64_t kDamagedOffset = 1048577;

std::string Content(std::size_t size) {
  std::string bytes(size, '\0');
  // The cast keeps the low eight bits: index 1048577 gives 1073153, stored as 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  return bytes;
}

bool UnderTheLayer() { return platform::GetEnv("CORRUPT_WRITE_PATH").has_value(); }

TEST(CorruptWrite, TheDiskGetsADamagedByteTheWriterNeverSees) {
  if (!UnderTheLayer()) GTEST_SKIP() << "runs only under the corrupt_write layer";
  test::TempDir dir;
  const std::string content = Content(3 * 1024 * 1024);
  struct Case {
    const char* name;
    bool buffered;  // fwrite, else write() on the descriptor, in 64 KiB pieces
  };
  for (Case c : {Case{"damaged-write.bin", false}, Case{"damaged-fwrite.bin", true},
                 Case{"intact.bin", true}}) {
    const std::string path = dir.Path(c.name);
    std::string written = content;
    std::FILE* file = platform::OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    ContentHash hash;
    // The size must stay a multiple of 65536, since each pass takes a full piece: 3 MiB is 48. The
    // damaged offset is the second byte of the 17th.
    for (std::size_t at = 0; at < written.size(); at += 65536) {
      if (c.buffered) {
        ASSERT_EQ(std::fwrite(written.data() + at, 1, 65536, file), 65536u);
      } else {
        ASSERT_EQ(write(fileno(file), written.data() + at, 65536), 65536);
      }
      hash.Update(written.data() + at, 65536);
    }
    ASSERT_TRUE(platform::SyncFile(file));
    std::fclose(file);
    EXPECT_TRUE(written == content) << c.name << ": the writer's bytes stay as they were";

    // The expected outcome follows the name, so renaming a case can change what it checks.
    const bool damaged = std::string(c.name).find("damaged") != std::string::npos;
    std::string onDisk = test::ReadFile(path);
    ASSERT_EQ(onDisk.size(), content.size());
    EXPECT_EQ(onDisk[kDamagedOffset] != content[kDamagedOffset], damaged) << c.name;
    // Putting the byte back lets one whole comparison cover all the others.
    onDisk[kDamagedOffset] = content[kDamagedOffset];
    EXPECT_TRUE(onDisk == content) << c.name << ": only the one byte differs";

    const ExpectedContent expected{content.size(), hash.Digest(), {}};
    const StepEnd end = ReadBackAndCompare(path, expected, nullptr, nullptr);
    EXPECT_EQ(end.status, damaged ? StepStatus::Failed : StepStatus::Done) << c.name;
    if (damaged) {
      EXPECT_STREQ(end.reason, reason::kDiffers) << c.name;
    }
  }
}

}  // namespace
}  // namespace camdrop
