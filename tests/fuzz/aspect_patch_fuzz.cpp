// libFuzzer target: any bytes, as a file, through the aspect patch: as the program runs
// it, and one other way that the input picks (another prefix search, or a walk in parts),
// with the read size the input picks (see fuzz_file.h). Both must leave the same bytes and
// the same outcome, and the file its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  const fuzz::Way program{fuzz::ProgramSearch(), 1};
  const auto input = fuzz::WorkFolder("aspect-patch-fuzz") / "copy.mod";
  const std::uint32_t pick = fuzz::InputPick(data, size);
  SetVideoReadBlockSize(fuzz::ReadBlockSizeFor(size, pick));
  std::string first;
  PatchOutcome firstOutcome;
  bool haveFirst = false;
  for (const fuzz::Way& way : {program, fuzz::OtherWay(pick, true)}) {
    const std::string path = fuzz::WriteInput(input, data, size);
    if (path.empty()) return 0;
    ChoosePrefixSearch(way.search);
    SetSplitSearch({.mostParts = way.parts, .leastPartBytes = 1});
    const PatchOutcome outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    const std::string patched = fuzz::ReadAll(path);
    fuzz::Require(outcome.opened && !outcome.writeFailed, "the patch failed on a writable file");
    fuzz::Require(patched.size() == size, "the patch changed the file's length");
    if (haveFirst) {
      fuzz::Require(patched == first && outcome.headersWritten == firstOutcome.headersWritten,
                    "the searches (or the walks in parts) disagree on the patch");
    }
    first = patched;
    firstOutcome = outcome;
    haveFirst = true;
  }
  return 0;
}
