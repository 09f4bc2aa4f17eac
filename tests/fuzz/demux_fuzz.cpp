// libFuzzer target: any bytes, as a file, through Demultiplex. Fatal errors are expected
// answers; crashes, hangs, leaks and sanitizer reports are not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "demux/demultiplexer.h"

namespace {

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("camdrop-demux-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path input = WorkFolder() / "input.mod";
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  camdrop::CancelFlag cancel{0};
  try {
    camdrop::Demultiplex(input.string(), [](int) {}, &cancel, nullptr);
  } catch (const camdrop::DemuxError&) {
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), error)) {
    std::filesystem::remove(entry.path(), error);
  }
  return 0;
}
