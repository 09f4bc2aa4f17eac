// The sample camcorder card laid out in a folder (SD_VIDEO/PRG*/ *.MOD, DCIM/*JVC*/ *.JPG), removed
// again when the card goes.
#pragma once

#include <string>
#include <vector>

namespace camdrop::test {

class SampleCard {
 public:
  struct File {
    std::string path;  // full path, as the list shows it
    std::string type;  // the list's File Type text
  };

  explicit SampleCard(std::string root);
  ~SampleCard();
  SampleCard(const SampleCard&) = delete;
  SampleCard& operator=(const SampleCard&) = delete;

  // The card's files (the scan's order among folders is the file system's).
  const std::vector<File>& files() const { return files_; }
  bool hasWidescreen() const;

  void AddVideo(const std::string& folder, const std::string& name);
  // A video big enough that a copy job takes a while.
  void AddLargeVideo();
  void Rewrite(std::size_t index, const std::string& bytes);

 private:
  std::string root_;
  std::vector<File> files_;
};

}  // namespace camdrop::test
