// Speed of the aspect patch, the widescreen test and the file copy against cat and cp on
// the same files in the same run. Linux only (bytes read from /proc/self/io).
// Usage: camdrop_bench FOLDER [SIZE_MIB [VIDEO]]: VIDEO, when given, is patched in place
// instead of a made one (an ffmpeg-muxed file, say) and kept. camdrop_bench --patch VIDEO (or
// --search VIDEO) repairs VIDEO once in place (or only searches it), to be timed from outside;
// --make VIDEO SIZE_MIB makes a video labelled 4:3 (--make-plain: one without sequence
// display extensions, as widescreen camcorders make them), and --relabel VIDEO labels a repaired
// one 4:3 again and flushes it, so that camdrop-cli fix-aspect has it all to do once more;
// --headers VIDEO prints the offset of byte 3 of each sequence header, one a line.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "aspect/widescreen.h"
#include "copy/file_copy.h"
#include "platform/temporary_file.h"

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

const unsigned char kHeader[] = {0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01,
                                 0xE0, 0x23, 0x12, 0x34, 0x57, 0xE0};
const unsigned char kDisplay[] = {0x00, 0x00, 0x01, 0xB5, 0x24, 0x08, 0x72, 0x0F, 0x00};

// A DVD-style program stream of `size` bytes: 2048-byte packs of video 0xE0 and, one in
// eight, AC-3 in private stream 1, with a sequence header every 512 KiB of video, each
// followed by a sequence display extension unless `plain`.
void MakeVideo(const std::string& path, std::uint64_t size, bool plain = false) {
  constexpr std::size_t kPack = 2048, kGop = 512 * 1024;
  const unsigned char packHeader[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04,
                                      0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
  const unsigned char length[] = {(kPack - sizeof packHeader - 6) >> 8,
                                  (kPack - sizeof packHeader - 6) & 0xFF};
  std::vector<unsigned char> video(kGop);
  std::mt19937 random(1);
  std::size_t videoAt = kGop;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::vector<unsigned char> pack;
  for (std::uint64_t written = 0, n = 0; written < size; written += kPack, ++n) {
    pack.assign(std::begin(packHeader), std::end(packHeader));
    const bool audio = n % 8 == 7;
    pack.insert(pack.end(), {0x00, 0x00, 0x01, static_cast<unsigned char>(audio ? 0xBD : 0xE0)});
    pack.insert(pack.end(), std::begin(length), std::end(length));
    pack.insert(pack.end(), {0x81, 0x00, 0x00});  // no time stamps
    if (audio) {
      pack.insert(pack.end(), {0x80, 0x01, 0x00, 0x01});  // AC-3 substream header
      while (pack.size() < kPack) pack.push_back(static_cast<unsigned char>(random()));
    } else {
      while (pack.size() < kPack) {
        if (videoAt == kGop) {
          for (auto& b : video) b = static_cast<unsigned char>(random());
          std::copy(std::begin(kHeader), std::end(kHeader), video.begin());
          if (!plain) {
            std::copy(std::begin(kDisplay), std::end(kDisplay), video.begin() + sizeof kHeader);
          }
          videoAt = 0;
        }
        const std::size_t take = std::min(kPack - pack.size(), kGop - videoAt);
        pack.insert(pack.end(), video.begin() + static_cast<std::ptrdiff_t>(videoAt),
                    video.begin() + static_cast<std::ptrdiff_t>(videoAt + take));
        videoAt += take;
      }
    }
    std::fwrite(pack.data(), 1, pack.size(), f);
  }
  // On the disk before anything is timed: the patch's flush must not wait for this write.
  std::fflush(f);
  fsync(fileno(f));
  std::fclose(f);
}

// The repair's search without its writes and flush: every sequence header of the video
// stream, found through the packets.
void Walk(const std::string& path) { camdrop::FindSequenceHeaders(path, nullptr, nullptr); }

// Byte 3 of every sequence header back to 4:3 (that of MakeVideo's headers), on the disk.
bool Relabel(const std::string& path) {
  const camdrop::SequenceHeaderSearch found = camdrop::FindSequenceHeaders(path, nullptr, nullptr);
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr || found.headers.empty()) return false;
  bool written = true;
  for (const camdrop::SequenceHeaderAt& header : found.headers) {
    const unsigned char byte = (header.byte3 & 0x0F) | 0x20;
    written =
        fseeko(f, header.byte3Offset, SEEK_SET) == 0 && std::fwrite(&byte, 1, 1, f) == 1 && written;
  }
  written = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && written;
  return std::fclose(f) == 0 && written;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One read of the whole file by cat into /dev/null, warm cache.
double CatRead(const std::string& path) {
  const std::string command = "cat '" + path + "' > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  // One repair, or its search alone, of VIDEO in place, so that it can be timed as a whole
  // process against cat.
  if (argc == 3 && (std::string(argv[1]) == "--patch" || std::string(argv[1]) == "--search")) {
    if (std::string(argv[1]) == "--search")
      return camdrop::FindSequenceHeaders(argv[2], nullptr, nullptr).headers.empty();
    const camdrop::StepResult<camdrop::PatchedHeaders> outcome =
        camdrop::PatchSequenceHeaders(argv[2], nullptr, nullptr);
    return outcome.IsDone() && outcome.value.headersWritten > 0 ? 0 : 1;
  }
  if (argc == 4 && (std::string(argv[1]) == "--make" || std::string(argv[1]) == "--make-plain")) {
    MakeVideo(argv[2], std::strtoull(argv[3], nullptr, 10) << 20,
              std::string(argv[1]) == "--make-plain");
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--relabel") return Relabel(argv[2]) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--headers") {
    const camdrop::SequenceHeaderSearch found =
        camdrop::FindSequenceHeaders(argv[2], nullptr, nullptr);
    for (const camdrop::SequenceHeaderAt& header : found.headers)
      std::printf("%lld\n", static_cast<long long>(header.byte3Offset));
    return found.headers.empty() ? 1 : 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [SIZE_MIB]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ownVideo = argc > 3;
  const std::string video = ownVideo ? argv[3] : folder + "/camdrop-bench.mpg";
  const std::uint64_t size = ownVideo
                                 ? std::filesystem::file_size(video)
                                 : (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024) << 20;
  const std::string copy = folder + "/camdrop-bench-copy.mpg";
  const std::string cpCopy = folder + "/camdrop-bench-cp.mpg";
  if (ownVideo) {
    std::printf("video: %s\n", video.c_str());
  } else {
    MakeVideo(video, size);
    std::printf("video: %llu MiB program stream, a sequence header every 512 KiB of video\n",
                static_cast<unsigned long long>(size >> 20));
  }

  std::uint64_t before = BytesRead();
  bool widescreen = camdrop::IsMislabelledWidescreen(video);
  std::printf("widescreen test: %s, read %llu KiB (target at most 256 KiB)\n",
              widescreen ? "yes" : "no",
              static_cast<unsigned long long>((BytesRead() - before) >> 10));

  // Alternating runs from the same cache state, the median ratios over 7 runs: the walk
  // alone, and the patch with its writes and final flush, each against cat; the flush's
  // share is the patch's time less the walk's. With the file walked in parts side by side
  // (as the repair does) and in one walk.
  CatRead(video);
  std::uint64_t patchRead = 0;
  camdrop::StepResult<camdrop::PatchedHeaders> outcome;
  for (int parts : {0, 1}) {
    camdrop::SetSplitSearch({.mostParts = parts});
    std::vector<double> walkRatios, patchRatios, flushShares, cats;
    for (int run = 0; run < 7; ++run) {
      const double read = CatRead(video);
      auto start = Clock::now();
      Walk(video);
      const double walk = Seconds(start);
      before = BytesRead();
      start = Clock::now();
      outcome = camdrop::PatchSequenceHeaders(video, nullptr, nullptr);
      const double patch = Seconds(start);
      if (parts != 1) patchRead = BytesRead() - before;
      cats.push_back(read);
      walkRatios.push_back(walk / read);
      patchRatios.push_back(patch / read);
      flushShares.push_back((patch - walk) / read);
    }
    std::printf("%s (cat median %.3f s):\n",
                parts != 1 ? "walked in parts side by side" : "one walk", Median(cats));
    std::printf("  walk / cat:  %.2f median of 7\n", Median(walkRatios));
    std::printf(
        "  patch / cat: %.2f median of 7 (target at most 1.10), of which writes and flush %.2f\n",
        Median(patchRatios), Median(flushShares));
  }
  camdrop::SetSplitSearch({});
  std::printf("patch: %llu headers, read %.4f x the file size (target: each byte once)\n",
              static_cast<unsigned long long>(outcome.value.headersWritten),
              static_cast<double>(patchRead) / static_cast<double>(size));

  // Alternating runs, the best of each, so that writeback of one doesn't land on the other.
  std::string command = "cp '" + video + "' '" + cpCopy + "' && sync '" + cpCopy + "'";
  double cp = 1e9, ours = 1e9;
  bool copied = true;
  for (int run = 0; run < 2; ++run) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return 1;
    cp = std::min(cp, Seconds(start));
    start = Clock::now();
    camdrop::platform::TemporaryFile partial;
    copied = camdrop::CopyToPartial(video, copy, partial, nullptr, nullptr).IsDone() &&
             camdrop::FinishPartialCopy(partial, copy).IsDone() && copied;
    ours = std::min(ours, Seconds(start));
  }
  std::printf("copy / (cp + sync): %.2f (target at most 1.15; %.3f s / %.3f s)%s\n", ours / cp,
              ours, cp, copied ? "" : " COPY FAILED");

  if (!ownVideo) std::remove(video.c_str());
  std::remove(copy.c_str());
  std::remove(cpCopy.c_str());
  return 0;
}
