// What the aspect fuzz targets share: the input as a real file in a folder of the
// process's own, and the read sizes and searches each input is run with.
//
// Each input is run the way the program runs (its fastest search, in one walk) and one
// other way, which the input picks: the byte-by-byte search or another, and in some inputs
// a walk in parts; in some inputs one of the two reads in small blocks. Every way is thus compared
// with the program's on a share of the corpus; running all of them on every input made an hour of
// fuzzing reach a few hundred thousand inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

#include "mpeg/start_code_search.h"
#include "aspect/video_stream.h"

namespace camdrop::fuzz {

// In memory where the machine has it: the patch flushes what it writes, which on a disk
// would make each input cost milliseconds.
inline const std::filesystem::path& WorkFolder(const char* target) {
  static const std::filesystem::path folder = [target] {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto path = base / ("camdrop-" + std::string(target) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Writes the bytes over the file's (the same path for every input); its path, or empty
// when it could not be written. With the system's calls, not a stream's: a stream's
// buffer is an allocation on every input, which the sanitizer makes costly.
inline std::string WriteInput(const std::filesystem::path& path, const std::uint8_t* data,
                              std::size_t size) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return {};
  bool ok = true;
  for (std::size_t done = 0; ok && done < size;) {
    const ssize_t wrote = write(file, data + done, size - done);
    ok = wrote > 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  ok = close(file) == 0 && ok;
  return ok ? path.string() : std::string();
}

// A number that the input's bytes pick, the same on every run of the input: it chooses
// the further ways an input is run, so that the ways take turns over the corpus and a
// finding reproduces from its input alone. From every byte: a pick from a few of them
// stayed the same through the mutations of an input's middle, so that the costly ways
// (small reads, walks in parts) ran on far more than their share of the inputs.
inline std::uint32_t InputPick(const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(XXH3_64bits(data, size));
}

// Reads as the program's: its blocks are larger than most inputs, which one short read
// then takes whole. A block just larger than the input reads it the same way, and costs
// the sanitizer no mapping of its own (as a block of the program's size does) on each input.
inline int WholeReadBlockSize(std::size_t size) {
  int block = 4096;
  while (block < kVideoReadBlockSize && static_cast<std::size_t>(block) <= size) block *= 2;
  return block;
}

// The size of the reads for an input: small in a part of the inputs only, so that reads
// end inside every header there while the rest runs as the program reads. Reads of 7
// bytes cost a read call every few bytes: in small inputs only.
inline int ReadBlockSizeFor(std::size_t size, std::uint32_t pick) {
  switch (pick % 16) {
    case 0: return size <= 8 * 1024 ? 7 : 61;
    case 1: return 61;
    case 2:
    case 3: return 1000;
    default: return WholeReadBlockSize(size);
  }
}

// The read sizes of an input's two ways (the program's search and the other): one of them,
// which the input picks, reads with ReadBlockSizeFor's size and the other as the program
// reads. So each way with small reads is compared with one that reads the file whole, and
// the small reads cost one walk of the two.
struct ReadSizes {
  int program = kVideoReadBlockSize;
  int other = kVideoReadBlockSize;
};
inline ReadSizes ReadSizesFor(std::size_t size, std::uint32_t pick) {
  const int whole = WholeReadBlockSize(size), picked = ReadBlockSizeFor(size, pick);
  // The top bit: the low ones choose the read size and the other way.
  return (pick >> 31) != 0 ? ReadSizes{picked, whole} : ReadSizes{whole, picked};
}

// The searches this processor has; the byte-by-byte one first, as the reference. The
// fastest is the program's own (ChosenPrefixSearch before any choice).
inline std::vector<PrefixSearch> Searches() {
  std::vector<PrefixSearch> searches;
  for (PrefixSearch search : {PrefixSearch::kBytewise, PrefixSearch::kSse2, PrefixSearch::kAvx2}) {
    if (IsPrefixSearchAvailable(search)) searches.push_back(search);
  }
  return searches;
}

// The search the program uses: the processor's fastest, as chosen before any other was.
// Called first thing on each input, so that it is taken before the targets choose.
inline PrefixSearch ProgramSearch() {
  static const PrefixSearch search = ChosenPrefixSearch();
  return search;
}

// Walks in parts start threads, which cost more than the rest of a run: one input in
// this many is walked in parts.
inline constexpr std::uint32_t kPartsEvery = 64;

struct Way {
  PrefixSearch search = PrefixSearch::kBytewise;
  int parts = 1;  // 1: one walk; else parts of a few bytes each, so that they meet anywhere
};

// The way an input is run besides the program's: in one walk with another search, or in
// one input in kPartsEvery in parts with any search; the searches take turns.
inline Way OtherWay(std::uint32_t pick, bool withParts) {
  const std::uint32_t turn = pick >> 4;  // the low bits chose the read size
  const std::vector<PrefixSearch> all = Searches();
  if (withParts && turn % kPartsEvery == 0) return {all[turn / kPartsEvery % all.size()], 7};
  std::vector<PrefixSearch> others;
  for (PrefixSearch search : all) {
    if (search != ProgramSearch()) others.push_back(search);
  }
  if (others.empty()) return {ProgramSearch(), withParts ? 7 : 1};
  return {others[turn % others.size()], 1};
}

// The file's bytes; empty when it can't be read. Read into one string that grows as the
// file does, with the system's calls (as WriteInput).
inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  std::size_t held = 0;
  for (;;) {
    if (bytes.size() - held < 4096) bytes.resize(bytes.size() * 2 + 4096);
    const ssize_t got = read(file, bytes.data() + held, bytes.size() - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
  }
  close(file);
  bytes.resize(held);
  return bytes;
}

// A difference between searches is a finding: abort so that the fuzzer keeps the input.
inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace camdrop::fuzz
