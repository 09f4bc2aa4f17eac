/*
 * Writes a sample card under a root folder, keeps a list of its files with the type text expected
 * for each, and deletes the card's folders at the end. The constructor clears leftovers before it
 * writes and fills files_. AddVideo and AddLargeVideo extend disk and list together, while Rewrite
 * changes only the bytes on disk, so the listed type stays.
 */
#include "sample_card.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/paths.h"
#include "sample_card/sample_card.h"

namespace camdrop::test {

namespace fs = std::filesystem;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

SampleCard::SampleCard(std::string root) : root_(std::move(root)) {
  fs::remove_all(fs::path(root_) / "SD_VIDEO");
  fs::remove_all(fs::path(root_) / "DCIM");
  std::string error;
  if (!sample::WriteSampleCard(root_, error)) throw std::runtime_error(error);
  for (const sample::SampleCardFile& file : sample::SampleCardLayout()) {
    const std::string content = file.content;
    std::string path = root_;
    // Joined part by part, so that the separators are the ones JoinPath uses.
    for (const auto& part : fs::path(file.path)) path = platform::JoinPath(path, part.string());
    files_.push_back({path, content == "wide-4x3.mod"    ? "Video (16:9*)"
                            : content == "plain-4x3.mod" ? "Video (4:3)"
                                                         : "Image"});
  }
}

SampleCard::~SampleCard() {
  std::error_code ec;
  // The error_code form does not throw, which would end the program in a destructor.
  fs::remove_all(fs::path(root_) / "SD_VIDEO", ec);
  fs::remove_all(fs::path(root_) / "DCIM", ec);
}

bool SampleCard::hasWidescreen() const {
  return std::any_of(files_.begin(), files_.end(),
                     [](const File& f) { return f.type == "Video (16:9*)"; });
}

void SampleCard::AddVideo(const std::string& folder, const std::string& name) {
  const std::string path =
      platform::JoinPath(platform::JoinPath(platform::JoinPath(root_, "SD_VIDEO"), folder), name);
  // A copy of the card's first video.
  fs::create_directories(fs::path(path).parent_path());
  // Entry 0 must therefore be a video; its type is copied too.
  fs::copy_file(files_.at(0).path, path, fs::copy_options::overwrite_existing);
  files_.push_back({path, files_.at(0).type});
}

void SampleCard::AddLargeVideo() {
  const std::string path = platform::JoinPath(
      platform::JoinPath(platform::JoinPath(root_, "SD_VIDEO"), "PRG999"), "MOV999.MOD");
  // 96u << 20 is 100663296 zero bytes, all built in memory first.
  WriteBytes(path, std::string(96u << 20, '\0'));
  files_.push_back({path, "Video (4:3)"});
}

void SampleCard::Rewrite(std::size_t index, const std::string& bytes) {
  WriteBytes(files_.at(index).path, bytes);
}

}  // namespace camdrop::test
