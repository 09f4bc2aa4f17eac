// libFuzzer target: any bytes, as a file, through the aspect patch as the program runs
// it, against one other way that the input picks, each with the read size the input picks
// for it (see fuzz_file.h). Mostly that is another prefix search in one walk: the headers it finds
// in the file first say what the patch must do, byte 3 of each as RepairedByte gives it and no
// other byte changed (a patch in one walk writes what its search found, nothing else, so this is
// the comparison of the two patches without writing the file twice). A walk in parts writes while
// it searches: it is run as a patch of its own on the input and must leave the same bytes and
// outcome. Either way the file keeps its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/repaired_byte.h"
#include "aspect/sequence_header_search.h"
#include "common/failure_reason.h"
#include "fuzz_file.h"

namespace {

using namespace camdrop;

// The input as one walk with `search` finds its headers, patched as RepairedByte says;
// `headers` gets their count.
std::string PatchedAsFound(const std::string& path, const std::string& input, PrefixSearch search,
                           int readSize, std::uint64_t& headers) {
  ChoosePrefixSearch(search);
  SetVideoReadBlockSize(readSize);
  SetSplitSearch({.mostParts = 1, .leastPartBytes = 1});
  const SequenceHeaderSearch found = FindSequenceHeaders(path, nullptr, nullptr);
  fuzz::Require(found.read.opened && !found.cancelled, "the search failed on a readable file");
  std::string patched = input;
  RepairedByte repaired;
  for (const SequenceHeaderAt& header : found.headers) {
    const auto at = static_cast<std::size_t>(header.byte3Offset);
    fuzz::Require(header.byte3Offset >= 0 && at < patched.size(), "a header beyond the file");
    patched[at] = static_cast<char>(repaired.For(header.byte3));
  }
  headers = found.headers.size();
  return patched;
}

StepResult<PatchedHeaders> Patch(const std::string& path, PrefixSearch search, int parts,
                                 int readSize) {
  ChoosePrefixSearch(search);
  SetVideoReadBlockSize(readSize);
  SetSplitSearch({.mostParts = parts, .leastPartBytes = 1});
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
  fuzz::Require(outcome.reason != reason::kUnwritable, "the patch failed on a writable file");
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PrefixSearch program = fuzz::ProgramSearch();
  const auto file = fuzz::WorkFolder("aspect-patch-fuzz") / "copy.mod";
  const std::uint32_t pick = fuzz::InputPick(data, size);
  const fuzz::ReadSizes reads = fuzz::ReadSizesFor(size, pick);
  const fuzz::Way other = fuzz::OtherWay(pick, true);
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::WriteInput(file, data, size);
  if (path.empty()) return 0;

  std::uint64_t expectedHeaders = 0;
  const std::string expected =
      other.parts == 1 ? PatchedAsFound(path, input, other.search, reads.other, expectedHeaders)
                       : input;
  const StepResult<PatchedHeaders> outcome = Patch(path, program, 1, reads.program);
  const std::string patched = fuzz::ReadAll(path);
  fuzz::Require(patched.size() == size, "the patch changed the file's length");
  if (other.parts == 1) {
    fuzz::Require(patched == expected && outcome.value.headersWritten == expectedHeaders,
                  "the searches disagree on the patch");
    return 0;
  }
  path = fuzz::WriteInput(file, data, size);
  if (path.empty()) return 0;
  const StepResult<PatchedHeaders> inParts = Patch(path, other.search, other.parts, reads.other);
  fuzz::Require(fuzz::ReadAll(path) == patched &&
                    inParts.value.headersWritten == outcome.value.headersWritten,
                "the walks in parts disagree on the patch");
  return 0;
}
