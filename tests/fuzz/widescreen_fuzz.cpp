// libFuzzer target: any bytes, as a file, through IsMislabelledWidescreen with the
// program's prefix search and another that the input picks, each with the read size the
// input picks for it (see fuzz_file.h), which must agree.
#include <cstddef>
#include <cstdint>

#include "aspect/widescreen.h"
#include "fuzz_file.h"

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
  SetVideoReadBlockSize(reads.other);
  ChoosePrefixSearch(fuzz::OtherWay(pick, false).search);
  fuzz::Require(IsMislabelledWidescreen(path) == answer,
                "the searches disagree on the widescreen test");
  return 0;
}
