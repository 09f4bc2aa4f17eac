// The real camdrop-cli copy job with the offload record's writes failing on purpose (the
// fault_inject library preloaded): every copy is done all the same, the job's end says once
// that the record could not take them, and the record stays readable and takes the entries
// of the next job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "copy/offload_record.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

struct RecordFault {
  const char* note;
  const char* faults;      // CAMDROP_FAULTS; "{third}" the offset of the third line's middle
  std::size_t remembered;  // entries of the faulty job that the record holds afterwards
};

class RecordFaultsTest : public ::testing::TestWithParam<RecordFault> {};

constexpr const char* kNote = "in its offload record (";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_P(RecordFaultsTest, TheCopyIsDoneAndTheRecordStaysReadable) {
  const RecordFault& c = GetParam();
  TempDir temp;
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
  const std::string data = temp.Path("data");
  const std::string record = data + "/camdrop/offloads.jsonl";
  const std::string ownData = "XDG_DATA_HOME=" + data;
  auto copyInto = [&](const std::string& folder, const std::string& environment) {
    std::filesystem::create_directories(folder);
    return RunCli("copy --card " + card + " --to " + folder + " --no-overwrite " + kJobOptions,
                  ownData + " " + environment, CopyNames(card, folder));
  };
  // An entry of an earlier job, which a failed append must not spoil.
  ASSERT_EQ(copyInto(temp.Path("earlier"), "").exitStatus, 0);
  ASSERT_EQ(ReadOffloadRecord(record).size(), 6u);

  // Named as long as "earlier", so that its lines are as long as the earlier job's.
  const std::string dest = temp.Path("destina");
  std::string faults = c.faults;
  if (const std::size_t at = faults.find("{third}"); at != std::string::npos) {
    const std::string lines = ReadFile(record);
    const std::size_t second = lines.find('\n') + 1, third = lines.find('\n', second) + 1;
    const std::size_t middle = third + (lines.find('\n', third) + 1 - third) / 2;
    faults.replace(at, 7, std::to_string(middle));
  }
  CliRun job = copyInto(dest, "CAMDROP_FAULTS='" + faults + "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT);
  SCOPED_TRACE(job.output);
  EXPECT_EQ(job.exitStatus, 0);
  ASSERT_EQ(job.statuses.size(), 6u);
  for (const auto& [name, status] : job.statuses) EXPECT_EQ(status, "Done") << name;
  EXPECT_EQ(ReadTree(dest), ReadTree(temp.Path("earlier")));
  EXPECT_EQ(ReadOffloadRecord(record).size(), 6u + c.remembered);
  // Said once, naming the record: a line not known to be on the disk may be lost.
  EXPECT_EQ(Count(job.output, kNote + record + ")"), 1);

  // The record takes the next job's entries, and they count.
  const std::string next = temp.Path("next");
  ASSERT_EQ(copyInto(next, "").exitStatus, 0);
  EXPECT_EQ(ReadOffloadRecord(record).size(), 12u + c.remembered);
  CliRun again = copyInto(next, "");
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_THAT(again.output, ::testing::HasSubstr("Nothing to copy: 6 files already copied"));
  EXPECT_EQ(Count(job.output + again.output, kNote), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordFaultsTest,
    ::testing::Values(RecordFault{"every write fails", "write,offloads.jsonl,0,EIO", 0},
                      RecordFault{"every flush fails", "fsync,offloads.jsonl,0,EIO", 6},
                      // The disk fills up halfway through the third line.
                      RecordFault{"a write is cut short, then the disk is full",
                                  "write,offloads.jsonl,{third},ENOSPC", 2}),
    [](const ::testing::TestParamInfo<RecordFault>& info) {
      std::string name;
      for (char ch : std::string(info.param.note)) {
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) name += ch;
      }
      return name;
    });

}  // namespace
}  // namespace camdrop::test
