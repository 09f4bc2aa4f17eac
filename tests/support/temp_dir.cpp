/*
 * Gives a test a folder of its own under the system's temporary folder, and supplies file contents
 * to compare. The constructor settles path_, which Path and Write build on and the destructor
 * removes. Write makes the parent folders first and throws when writing fails, while ReadFile
 * returns what it could read, so a missing file looks like an empty one.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace camdrop::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        base / ("camdrop-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::error_code error;
    // create_directory returns false when the folder already exists, so a name that is taken leads
    // to another attempt, not to a shared folder.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // The error code overloads are used so that a failing cleanup does not throw out of the
  // destructor.
  std::error_code error;
  // Read-only files made by a test must not keep their folder alive.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

std::string TempDir::Path(std::string_view name) const {
  return (fs::path(path_) / fs::path(name).make_preferred()).string();
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  fs::path file = Path(name);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string PatternedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // Byte 1 is 131 >> 7 = 1 and byte 128 is 131, so neighbouring 128-byte blocks differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  return bytes;
}

}  // namespace camdrop::test
