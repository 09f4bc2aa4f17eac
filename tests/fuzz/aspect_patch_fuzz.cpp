// libFuzzer target: any bytes, as a file, through the aspect patch, with the read size
// the input's length picks, every prefix search, and in one walk and in parts. Each must
// leave the same bytes and the same outcome, and the file its length.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "fuzz_file.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  const auto input = fuzz::WorkFolder("aspect-patch-fuzz") / "copy.mod";
  SetVideoReadBlockSize(fuzz::ReadBlockSizeFor(size));
  std::string first;
  PatchOutcome firstOutcome;
  bool haveFirst = false;
  // Each search, in one walk and in parts of a few bytes each (so that they meet anywhere).
  for (int parts : {1, 7}) {
  for (PrefixSearch search : fuzz::Searches()) {
    const std::string path = fuzz::WriteInput(input, data, size);
    if (path.empty()) return 0;
    ChoosePrefixSearch(search);
    SetSplitSearch({.mostParts = parts, .leastPartBytes = 1});
    const PatchOutcome outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    const std::string patched = Contents(path);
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
  }
  return 0;
}
