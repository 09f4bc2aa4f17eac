// libFuzzer target: any bytes, as a file, through Demultiplex. Fatal errors are expected
// answers; crashes, hangs, leaks and sanitizer reports are not, and neither is a
// temporary left behind or a stream file after a failed run.
//
// The run's buffers are a little larger than the input: as the program's 1 MiB ones are
// for an input this short, one read takes the whole file and one half of a buffer a whole
// stream. Blocks of the program's size cost the sanitizers a mapping of their own, filled
// afresh, on every run: most of the time a run took. In one input in eight they are small,
// so that reads and buffer halves end anywhere in the packets. One writer thread serves
// every run: a thread started for each cost a fifth of the time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "demux/demultiplexer.h"
#include "fuzz_file.h"

namespace {

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    // In memory where there is a place for it: each run flushes its outputs to the disk.
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto path = base / ("camdrop-demux-fuzz-" + std::to_string(getpid()));
    return path;
  }();
  return folder;
}

camdrop::DemuxTuning TuningFor(std::size_t size, std::uint32_t pick) {
  static camdrop::BackgroundWriter writer;
  if (pick % 8 == 0) return {.readBlock = 1000, .outputBlock = 2 * 700, .writer = &writer};
  int block = 4096;
  while (static_cast<std::size_t>(block) <= size) block *= 2;
  return {.readBlock = block, .outputBlock = 2 * block, .writer = &writer};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The folder is made once; what an input leaves in it is removed after the input, so
  // that it is empty whenever libFuzzer ends the process (without running exit handlers).
  static const bool made = [] {
    std::error_code error;
    std::filesystem::create_directories(WorkFolder(), error);
    return !error;
  }();
  if (!made) return 0;
  std::error_code error;
  const std::filesystem::path input = WorkFolder() / "input.mod";
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  camdrop::CancelFlag cancel{0};
  // Each damaged place is one line, as the printers take it.
  const camdrop::WalkMessages messages = [](camdrop::WalkNote note, const std::string& text) {
    if (note == camdrop::WalkNote::kDamage &&
        (text.empty() || text.find('\n') != std::string::npos)) {
      std::abort();
    }
  };
  const camdrop::DemuxResult result = camdrop::Demultiplex(
      input.string(), [](int) {}, &cancel, messages, {},
      TuningFor(size, camdrop::fuzz::InputPick(data, size)));
  const std::size_t written = result.value.size();
  const bool failed = result == camdrop::StepStatus::Failed;
  if (failed && (result.reason == nullptr || result.message.empty())) std::abort();
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), error)) {
    if (entry.path() == input) continue;
    // Every file beside the input must be one the run reported, and none a temporary.
    if (failed || entry.path().extension() == ".part") std::abort();
    ++left;
    std::filesystem::remove(entry.path(), error);
  }
  if (left != written) std::abort();
  std::filesystem::remove(input, error);
  return 0;
}
