// Speed of the aspect patch, the widescreen test and the file copy against plain reads
// and cp on the same files in the same run. Linux only (bytes read from /proc/self/io).
// Usage: camdrop_bench FOLDER [SIZE_MIB]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "copy/file_copy.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Bytes this process has read through read() so far.
std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

const unsigned char kHeader[] = {0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x23,
                                 0x12, 0x34, 0x57, 0xE0};
const unsigned char kDisplay[] = {0x00, 0x00, 0x01, 0xB5, 0x24, 0x08, 0x72, 0x0F, 0x00};

// A video of `size` bytes with a sequence header every GOP (half a second at DVD rate).
void MakeVideo(const std::string& path, std::uint64_t size) {
  const std::size_t gop = 512 * 1024;
  std::vector<unsigned char> block(gop);
  std::mt19937 random(1);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  for (std::uint64_t written = 0; written < size; written += gop) {
    for (auto& b : block) b = static_cast<unsigned char>(random());
    std::copy(std::begin(kHeader), std::end(kHeader), block.begin());
    std::copy(std::begin(kDisplay), std::end(kDisplay), block.begin() + sizeof kHeader);
    std::fwrite(block.data(), 1, block.size(), f);
  }
  std::fclose(f);
}

double SequentialRead(const std::string& path) {
  std::vector<char> buffer(5 * 1024 * 1024);
  auto start = Clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
  }
  std::fclose(f);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [SIZE_MIB]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::uint64_t size = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024) << 20;
  const std::string video = folder + "/camdrop-bench.mpg";
  const std::string copy = folder + "/camdrop-bench-copy.mpg";
  const std::string cpCopy = folder + "/camdrop-bench-cp.mpg";
  MakeVideo(video, size);
  std::printf("video: %llu MiB, a sequence header every 512 KiB\n",
              static_cast<unsigned long long>(size >> 20));

  std::uint64_t before = BytesRead();
  bool widescreen = camdrop::IsMislabelledWidescreen(video);
  std::printf("widescreen test: %s, read %llu KiB (target at most 256 KiB)\n",
              widescreen ? "yes" : "no",
              static_cast<unsigned long long>((BytesRead() - before) >> 10));

  SequentialRead(video);  // both runs from the same cache state
  double read = SequentialRead(video);
  before = BytesRead();
  auto start = Clock::now();
  camdrop::PatchOutcome outcome = camdrop::PatchSequenceHeaders(video, nullptr, nullptr);
  double patch = Seconds(start);
  std::uint64_t patchRead = BytesRead() - before;
  std::printf("patch: %llu headers, read %.3f x the file size (limit: size + 5 MiB = %.3f)\n",
              static_cast<unsigned long long>(outcome.headersWritten),
              static_cast<double>(patchRead) / static_cast<double>(size),
              static_cast<double>(size + (5 << 20)) / static_cast<double>(size));
  std::printf("patch / sequential read: %.2f (target at most 1.30; %.3f s / %.3f s)\n",
              patch / read, patch, read);

  // Alternating runs, the best of each, so that writeback of one doesn't land on the other.
  std::string command = "cp '" + video + "' '" + cpCopy + "' && sync '" + cpCopy + "'";
  double cp = 1e9, ours = 1e9;
  bool copied = true;
  for (int run = 0; run < 2; ++run) {
    start = Clock::now();
    if (std::system(command.c_str()) != 0) return 1;
    cp = std::min(cp, Seconds(start));
    start = Clock::now();
    copied = camdrop::CopyFileWithProgress(video, copy, nullptr, nullptr) == camdrop::CopyResult::Copied && copied;
    ours = std::min(ours, Seconds(start));
  }
  std::printf("copy / (cp + sync): %.2f (target at most 1.15; %.3f s / %.3f s)%s\n", ours / cp,
              ours, cp, copied ? "" : " COPY FAILED");

  std::remove(video.c_str());
  std::remove(copy.c_str());
  std::remove(cpCopy.c_str());
  return 0;
}
