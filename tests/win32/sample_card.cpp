#include "sample_card.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"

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
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD");
  const std::string still = platform::JoinPath(platform::JoinPath(platform::JoinPath(root_, "DCIM"), "100JVCSO"), "PIC_0001.JPG");
  WriteBytes(still, "\xFF\xD8\xFF\xE0 still \xFF\xD9");
  files_.push_back({still, "Image"});
}

SampleCard::~SampleCard() {
  std::error_code ec;
  fs::remove_all(fs::path(root_) / "SD_VIDEO", ec);
  fs::remove_all(fs::path(root_) / "DCIM", ec);
}

bool SampleCard::hasWidescreen() const {
  return std::any_of(files_.begin(), files_.end(), [](const File& f) { return f.type == "Video (16:9*)"; });
}

void SampleCard::AddVideo(const std::string& folder, const std::string& name) {
  const std::string path = platform::JoinPath(platform::JoinPath(platform::JoinPath(root_, "SD_VIDEO"), folder), name);
  WriteBytes(path, std::string("\x00\x00\x01\xBA video ", 12) + name);
  files_.push_back({path, "Video (4:3)"});
  Sort();
}

void SampleCard::AddLargeVideo() {
  const std::string path = platform::JoinPath(platform::JoinPath(platform::JoinPath(root_, "SD_VIDEO"), "PRG999"), "MOV999.MOD");
  WriteBytes(path, std::string(96u << 20, '\0'));
  files_.push_back({path, "Video (4:3)"});
  Sort();
}

void SampleCard::Rewrite(std::size_t index, const std::string& bytes) { WriteBytes(files_.at(index).path, bytes); }

void SampleCard::Sort() {
  // Scan order: all videos by folder and name, then the stills.
  std::stable_sort(files_.begin(), files_.end(), [](const File& a, const File& b) {
    const bool aImage = a.type == "Image", bImage = b.type == "Image";
    if (aImage != bImage) return !aImage;
    return a.path < b.path;
  });
}

}  // namespace camdrop::test
