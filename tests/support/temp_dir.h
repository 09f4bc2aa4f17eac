// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace camdrop::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the folder (`name` may hold '/' for sub-folders).
  std::string Path(std::string_view name) const;
  // Writes `bytes` to `name`, creating sub-folders; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it can't be read.
std::string ReadFile(const std::string& path);

// `size` bytes of a pattern that repeats only every 32 KiB, so that a misplaced or
// dropped block shows in a comparison.
std::string PatternedBytes(std::size_t size);

}  // namespace camdrop::test
