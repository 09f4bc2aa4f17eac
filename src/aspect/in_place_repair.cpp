#include "aspect/in_place_repair.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "aspect/repaired_byte.h"
#include "aspect/sequence_header_search.h"
#include "common/aligned_buffer.h"
#include "common/byte_patch.h"
#include "platform/disk_blocks.h"
#include "platform/disk_io.h"
#include "platform/file_times.h"
#include "platform/files.h"

namespace camdrop {
namespace {

using platform::kDiskBlock;

constexpr std::size_t kBatch = 64;

// The bytes of each header that change, by increasing offset.
std::vector<BytePatch> ChangesOf(const std::vector<SequenceHeaderAt>& headers) {
  RepairedByte repaired;
  std::vector<BytePatch> changes;
  for (const SequenceHeaderAt& header : headers) {
    const std::uint8_t value = repaired.For(header.byte3);
    if (header.byte3 != value) {
      changes.push_back({static_cast<std::uint64_t>(header.byte3Offset), header.byte3, value});
    }
  }
  return changes;
}

// A disk block that holds changes, with what the file must hold there: its bytes as they
// were read before any write, each change put in as it is written. The disk writes whole
// blocks, so the whole block is compared, not the changed bytes alone.
struct ChangedBlock {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> expected;
  bool written = false;
};

// The file, opened for writing in place, unbuffered: each write goes to the file at once
// and a failure shows at its call.
class InPlaceFile {
 public:
  explicit InPlaceFile(const std::string& path) : file_(platform::OpenFile(path, "r+b")) {
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  ~InPlaceFile() { Close(); }
  InPlaceFile(const InPlaceFile&) = delete;
  InPlaceFile& operator=(const InPlaceFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // The block at `offset` as the file holds it now (shorter at the end of the file).
  bool Read(std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
    bytes.resize(kDiskBlock);
    if (!platform::SeekFile(file_, static_cast<std::int64_t>(offset), SEEK_SET)) return false;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
    bytes.resize(got);
    return !std::ferror(file_);
  }

  bool Write(const BytePatch& change) {
    return platform::SeekFile(file_, static_cast<std::int64_t>(change.offset), SEEK_SET) &&
           std::fwrite(&change.written, 1, 1, file_) == 1 && std::fflush(file_) == 0;
  }

  // Starts the changes between the two offsets on their way to the disk.
  bool StartWriteOut(std::uint64_t from, std::uint64_t to) {
    return platform::StartWriteOut(file_, from, to - from);
  }

  bool Sync() { return platform::SyncFile(file_); }

  bool Close() {
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

// The blocks that hold `changes` as the file holds them now; `blockOf` gets each change's
// block. False when one can't be read or doesn't hold its change's original byte.
bool ReadChangedBlocks(InPlaceFile& file, const std::vector<BytePatch>& changes,
                       std::vector<ChangedBlock>& blocks, std::vector<std::size_t>& blockOf) {
  for (const BytePatch& change : changes) {
    const std::uint64_t offset = change.offset / kDiskBlock * kDiskBlock;
    if (blocks.empty() || blocks.back().offset != offset) {
      blocks.push_back({offset, {}, false});
      if (!file.Read(offset, blocks.back().expected)) return false;
    }
    const ChangedBlock& block = blocks.back();
    if (change.offset - offset >= block.expected.size() ||
        block.expected[change.offset - offset] != change.original) {
      return false;
    }
    blockOf.push_back(blocks.size() - 1);
  }
  return true;
}

// Reads each written block back from the disk and compares it with what it must hold.
InPlaceStatus ReadBack(const std::string& path, const std::vector<ChangedBlock>& blocks) {
  platform::DiskBlockReader reader = platform::DiskBlockReader::Open(path);
  AlignedBuffer block = MakeAlignedBuffer(kDiskBlock);
  if (!reader.IsOpen() || !block) return InPlaceStatus::Unverified;
  for (const ChangedBlock& changed : blocks) {
    if (changed.written) reader.Prefetch(changed.offset);
  }
  for (const ChangedBlock& changed : blocks) {
    if (!changed.written) continue;
    const std::int64_t got = reader.ReadBlock(changed.offset, block.get());
    if (got < 0) return InPlaceStatus::Unverified;
    if (static_cast<std::size_t>(got) != changed.expected.size() ||
        std::memcmp(block.get(), changed.expected.data(), changed.expected.size()) != 0) {
      return InPlaceStatus::Differs;
    }
  }
  return InPlaceStatus::Repaired;
}

}  // namespace

InPlaceRepair RepairInPlace(const std::string& path, const ProgressCallback& progress,
                            const CancelFlag* cancelFlag) {
  InPlaceRepair repair;
  // The link's target is the file: its times are its own, and its blocks are read back.
  const std::string target = platform::ResolveLinks(path);
  platform::FileTimes times;
  const bool haveTimes = platform::ReadTimes(target, times);
  // Opened for writing first: a read-only file is left alone without a search.
  InPlaceFile file(target);
  if (!file.IsOpen()) return repair;

  const SequenceHeaderSearch found = FindSequenceHeaders(target, progress, cancelFlag);
  if (found.cancelled) {
    repair.status = InPlaceStatus::Cancelled;
    return repair;
  }
  if (!found.read.opened || found.read.readFailed) {
    repair.status = InPlaceStatus::ReadFailed;
    return repair;
  }
  if (found.headers.empty()) {
    repair.status = InPlaceStatus::NoHeaders;
    return repair;
  }
  const std::vector<BytePatch> changes = ChangesOf(found.headers);
  repair.changes = changes.size();
  if (changes.empty()) {
    repair.status = InPlaceStatus::NothingToDo;
    return repair;
  }
  std::vector<ChangedBlock> blocks;
  std::vector<std::size_t> blockOf;
  if (!ReadChangedBlocks(file, changes, blocks, blockOf)) {
    repair.status = InPlaceStatus::ReadFailed;
    return repair;
  }

  bool failed = false, cancelled = false;
  auto write = [&](std::size_t index) {
    if (IsCancelled(cancelFlag)) {
      cancelled = true;
    } else if (!file.Write(changes[index])) {
      failed = true;
    } else {
      ChangedBlock& block = blocks[blockOf[index]];
      block.expected[changes[index].offset - block.offset] = changes[index].written;
      block.written = true;
      ++repair.rewritten;
      // A few at a time on their way to the disk, so that the flush finds little left.
      if (index >= kBatch && index % kBatch == 0 &&
          !file.StartWriteOut(changes[index + 1 - kBatch].offset, changes[index].offset + 1)) {
        failed = true;
      }
    }
    return !cancelled && !failed;
  };
  // Every change but the first, then the first once they are all on the disk.
  for (std::size_t index = 1; index < changes.size() && write(index);) ++index;
  if (!cancelled && !failed && !file.Sync()) failed = true;
  if (!cancelled && !failed) write(0);
  // The times go back on before the last flush, which makes them last too.
  if (repair.rewritten > 0 && haveTimes) platform::WriteTimes(target, times);
  if (repair.rewritten > 0 && !file.Sync()) failed = true;
  if (!file.Close()) failed = true;

  if (failed) {
    repair.status = InPlaceStatus::WriteFailed;
  } else {
    repair.status = repair.rewritten > 0 ? ReadBack(target, blocks) : InPlaceStatus::Repaired;
    if (repair.status == InPlaceStatus::Repaired && cancelled) {
      repair.status = InPlaceStatus::Cancelled;
    }
  }
  return repair;
}

}  // namespace camdrop
