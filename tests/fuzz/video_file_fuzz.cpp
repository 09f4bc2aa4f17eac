// libFuzzer target: any bytes, as a file, through TellVideoFile, the test of whether a file
// is MPEG-2 video at all, with the read size the input picks and as the program reads (see
// fuzz_file.h), which must agree; and what the file's first bytes tell, which the rest of
// the file must not gainsay.
#include <cstddef>
#include <cstdint>
#include <span>

#include "aspect/mpeg2_video_file.h"
#include "fuzz_file.h"
#include "mpeg/file_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  const std::string path =
      fuzz::WriteInput(fuzz::WorkFolder("video-file-fuzz") / "input.mod", data, size);
  if (path.empty()) return 0;
  const fuzz::ReadSizes reads = fuzz::ReadSizesFor(size, fuzz::InputPick(data, size));
  SetVideoReadBlockSize(reads.program);
  const VideoFileKind answer = TellVideoFile(path);
  SetVideoReadBlockSize(reads.other);
  fuzz::Require(TellVideoFile(path) == answer, "the read sizes disagree on the kind of file");

  const FileStart whole = TellFileStart(std::span(data, size), static_cast<std::int64_t>(size));
  if (size > kFileStartBytes) {
    const FileStart head = TellFileStart(std::span(data, kFileStartBytes), -1);
    fuzz::Require(head == FileStart::kOther || head == whole,
                  "the first bytes tell another kind of file than the whole file");
  }
  fuzz::Require(
      whole != FileStart::kOther || answer == VideoFileKind::kOther || size > kFileStartBytes,
      "a file that is no stream is taken for MPEG-2 video");
  return 0;
}
