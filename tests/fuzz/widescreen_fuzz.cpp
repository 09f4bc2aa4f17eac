// libFuzzer target: any bytes, as a file, through IsMislabelledWidescreen, with the read
// size the input's length picks and every prefix search, which must all agree.
#include <cstddef>
#include <cstdint>

#include "aspect/widescreen.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  const std::string path = fuzz::WriteInput(fuzz::WorkFolder("widescreen-fuzz") / "input.mod", data, size);
  if (path.empty()) return 0;
  SetVideoReadBlockSize(fuzz::ReadBlockSizeFor(size));
  bool first = false;
  bool haveFirst = false;
  for (PrefixSearch search : fuzz::Searches()) {
    ChoosePrefixSearch(search);
    const bool answer = IsMislabelledWidescreen(path);
    if (haveFirst) fuzz::Require(answer == first, "the searches disagree on the widescreen test");
    first = answer;
    haveFirst = true;
  }
  return 0;
}
