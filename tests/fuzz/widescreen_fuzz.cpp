// libFuzzer target: any bytes, as a file, through IsMislabelledWidescreen with the
// program's prefix search and another that the input picks, each with the read size the
// input picks for it (see fuzz_file.h), which must agree. The scan's test of the file's
// start, to a bound the input picks, must give the same answers whenever it says they are
// settled; and in a share of the inputs, the copy's test of the bytes handed to it in
// blocks of a size the input picks must give the same answers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "aspect/widescreen.h"
#include "fuzz_file.h"

namespace {

// One input in this many goes through the copy's test: its thread costs as much as the
// rest of a run.
constexpr std::uint32_t kWatchEvery = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  const PrefixSearch program = fuzz::ProgramSearch();
  const std::string path =
      fuzz::WriteInput(fuzz::WorkFolder("widescreen-fuzz") / "input.mod", data, size);
  if (path.empty()) return 0;
  const std::uint32_t pick = fuzz::InputPick(data, size);
  const fuzz::ReadSizes reads = fuzz::ReadSizesFor(size, pick);
  SetVideoReadBlockSize(reads.program);
  ChoosePrefixSearch(program);
  const bool answer = IsMislabelledWidescreen(path);
  const WidescreenVerdict whole = TestWidescreenStart(path, UINT64_MAX);
  fuzz::Require(whole.settled && whole.mislabelled == answer,
                "the scan's test of the whole file disagrees with the widescreen test");

  // A bound anywhere in the file, or past its end.
  const std::uint64_t bound = (pick >> 8) % (size + 2);
  const WidescreenVerdict start = TestWidescreenStart(path, bound);
  fuzz::Require(
      !start.settled || (start.mislabelled == answer && start.says16By9 == whole.says16By9),
      "the scan's test of the start says it is settled, but the rest changes it");
  fuzz::Require(bound < size || start.settled, "the scan's test of the whole file is open");

  if ((pick >> 20) % kWatchEvery == 0) {
    const std::size_t block = std::max<std::size_t>(1, (pick >> 12) % 997);
    WidescreenWatch watch(size);
    for (std::size_t at = 0; at < size; at += block) {
      watch.Take(std::span(data + at, std::min(block, size - at)));
    }
    const WidescreenVerdict watched = watch.Finish();
    fuzz::Require(
        watched.settled && watched.mislabelled == answer && watched.says16By9 == whole.says16By9,
        "the copy's test disagrees with the widescreen test");
  }

  SetVideoReadBlockSize(reads.other);
  ChoosePrefixSearch(fuzz::OtherWay(pick, false).search);
  fuzz::Require(IsMislabelledWidescreen(path) == answer,
                "the searches disagree on the widescreen test");
  return 0;
}
