#include "aspect/in_place_repair.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "aspect/mpeg2_video_file.h"
#include "aspect/repaired_byte.h"
#include "aspect/sequence_header_search.h"
#include "common/byte_patch.h"
#include "platform/disk_io.h"
#include "platform/disk_reader.h"
#include "platform/range_sync.h"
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

// Compares a block read back (`got` bytes, -1 on error) with what it must hold.
InPlaceStatus Compare(std::int64_t got, const std::uint8_t* block,
                      const std::vector<std::uint8_t>& expected) {
  if (got < 0) return InPlaceStatus::Unverified;
  if (static_cast<std::size_t>(got) != expected.size() ||
      std::memcmp(block, expected.data(), expected.size()) != 0) {
    return InPlaceStatus::Differs;
  }
  return InPlaceStatus::Repaired;
}

// The file, opened for writing in place, unbuffered: each write goes to the file at once
// and a failure shows at its call. Each write makes the file's modification time the
// run's, and whatever brings it to the disk next (a flush, the system's own write-back
// after a kill) would keep it there: the file's own times (`times`, null when they could
// not be read) are put back at once after each write, and again before each flush.
class InPlaceFile {
 public:
  InPlaceFile(const std::string& path, const platform::FileTimes* times)
      : file_(platform::OpenFile(path, "r+b")), times_(times) {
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
    const bool written =
        platform::SeekFile(file_, static_cast<std::int64_t>(change.offset), SEEK_SET) &&
        std::fwrite(&change.written, 1, 1, file_) == 1 && std::fflush(file_) == 0;
    KeepTimes();
    return written;
  }

  // Starts the changes between the two offsets on their way to the disk.
  bool StartWriteOut(std::uint64_t from, std::uint64_t to) {
    return platform::StartWriteOut(file_, from, to - from);
  }

  // Waits until the changes between the two offsets whose write-out was started are on
  // the disk.
  bool WaitForWriteOut(std::uint64_t from, std::uint64_t to) {
    return platform::WaitForWriteOut(file_, from, to - from);
  }

  bool Sync() {
    KeepTimes();
    return platform::SyncFile(file_);
  }

  bool Close() {
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  // A file whose times can't be set (one of another user's that this one may write) keeps
  // those the writes give it; they are not asked for again.
  void KeepTimes() {
    if (times_ != nullptr && !platform::WriteTimes(file_, *times_)) times_ = nullptr;
  }

  std::FILE* file_;
  const platform::FileTimes* times_;
};

// Writes, while a search in parts goes on, the headers that it hands on, each part through
// a handle of its own, reading each changed block first as the final pass does, and starts
// them on their way to the disk a few at a time, waiting for the batch before: the disk
// writes while the file is still searched, and the flush after the search finds little
// left. The first change is left to the final pass, which writes it last. The first part
// settles the value; the other parts write once it is settled and leave earlier headers
// to that pass.
class EarlyRepair final : public EarlyHeaders {
 public:
  EarlyRepair(const std::string& path, const platform::FileTimes* times,
              const CancelFlag* cancelFlag)
      : path_(path), times_(times), cancelFlag_(cancelFlag) {}
  EarlyRepair(const EarlyRepair&) = delete;
  EarlyRepair& operator=(const EarlyRepair&) = delete;

  void Begin(int parts) override {
    parts_.clear();
    for (int i = 0; i < parts; ++i) parts_.push_back(std::make_unique<Part>(path_, times_));
  }

  void Take(int index, const SequenceHeaderAt& header) override {
    Part& part = *parts_[static_cast<std::size_t>(index)];
    if (!part.file.IsOpen()) return;  // left to the final pass
    std::uint8_t value = 0;
    if (index == 0) {
      value = first_.For(header.byte3);
      if (first_.Settled()) settled_.store(value, std::memory_order_release);
      if (!firstChangeSeen_ && header.byte3 != value) {
        firstChangeSeen_ = true;
        return;
      }
    } else {
      const int settled = settled_.load(std::memory_order_acquire);
      if (settled < 0) return;
      value = static_cast<std::uint8_t>(settled);
    }
    if (header.byte3 == value || part.failed || IsCancelled(cancelFlag_)) return;
    const BytePatch change{static_cast<std::uint64_t>(header.byte3Offset), header.byte3, value};
    const std::uint64_t offset = change.offset / kDiskBlock * kDiskBlock;
    if (part.blocks.empty() || part.blocks.back().offset != offset) {
      ChangedBlock block{offset, {}, false};
      // A block that can't be read is left to the final pass, which says so.
      if (!part.file.Read(offset, block.expected)) return;
      part.blocks.push_back(std::move(block));
    }
    ChangedBlock& block = part.blocks.back();
    const std::uint64_t at = change.offset - offset;
    if (at >= block.expected.size() || block.expected[at] != change.original) return;
    if (!part.file.Write(change)) {
      part.failed = true;
      return;
    }
    block.expected[at] = change.written;
    block.written = true;
    part.written.push_back(change);
    if (part.written.size() - part.started >= kEarlyBatch) {
      // The batch before has had a batch's time to reach the disk: waited for, so that
      // the flush after the search has only the last batches to wait for.
      if (!part.file.StartWriteOut(part.written[part.started].offset, change.offset + 1) ||
          (part.started > 0 && !part.file.WaitForWriteOut(part.written[part.waited].offset,
                                                          part.written[part.started].offset))) {
        part.failed = true;
      }
      part.waited = part.started;
      part.started = part.written.size();
    }
  }

  // Puts back the bytes written; those that can't be put back stay in Written().
  void Undo() override {
    for (auto& part : parts_) {
      std::vector<BytePatch> kept;
      for (const BytePatch& change : part->written) {
        if (!part->file.Write({change.offset, change.written, change.original})) {
          part->failed = true;
          kept.push_back(change);
        }
      }
      undone_ += part->written.size() - kept.size();
      part->written = std::move(kept);
      part->started = part->waited = 0;
      part->blocks.clear();
    }
  }

  // The changes written and not undone, by increasing offset (the parts' shares follow
  // each other).
  std::vector<BytePatch> Written() const {
    std::vector<BytePatch> all;
    for (const auto& part : parts_) {
      all.insert(all.end(), part->written.begin(), part->written.end());
    }
    return all;
  }

  // Hands over the blocks written, by increasing offset, each as the file must hold it now.
  std::vector<ChangedBlock> TakeBlocks() {
    std::vector<ChangedBlock> all;
    for (const auto& part : parts_) {
      for (ChangedBlock& block : part->blocks) {
        if (block.written) all.push_back(std::move(block));
      }
      part->blocks.clear();
    }
    return all;
  }

  bool Failed() const {
    for (const auto& part : parts_) {
      if (part->failed) return true;
    }
    return false;
  }

  bool Undid() const { return undone_ > 0; }

  // Closes the handles; false when one could not be closed.
  bool Close() {
    bool closed = true;
    for (auto& part : parts_) closed = part->file.Close() && closed;
    return closed;
  }

 private:
  static constexpr std::size_t kEarlyBatch = 8;

  struct Part {
    Part(const std::string& path, const platform::FileTimes* times) : file(path, times) {}
    InPlaceFile file;
    bool failed = false;
    std::vector<BytePatch> written;
    std::vector<ChangedBlock> blocks;
    std::size_t started = 0;  // writes whose way to the disk has been started
    std::size_t waited = 0;   // writes before the batch whose write-out is not waited for
  };

  std::string path_;
  const platform::FileTimes* times_;
  const CancelFlag* cancelFlag_;
  std::vector<std::unique_ptr<Part>> parts_;
  RepairedByte first_;            // the first part's thread only
  bool firstChangeSeen_ = false;  // the first part's thread only
  std::atomic<int> settled_{-1};  // the byte every later header gets, once known
  std::size_t undone_ = 0;
};

// The blocks that hold `changes` as the file must hold them now: those written early as
// `early` has them, the others as the file holds them; `blockOf` gets each change's block
// and `done` whether it was written early. False when a block can't be read or doesn't
// hold its change's byte (the original, or for one written early the one written).
bool ReadChangedBlocks(InPlaceFile& file, const std::vector<BytePatch>& changes,
                       const std::vector<BytePatch>& writtenEarly, std::vector<ChangedBlock> early,
                       std::vector<ChangedBlock>& blocks, std::vector<std::size_t>& blockOf,
                       std::vector<bool>& done) {
  std::size_t nextWritten = 0, nextEarly = 0;
  for (const BytePatch& change : changes) {
    const std::uint64_t offset = change.offset / kDiskBlock * kDiskBlock;
    if (blocks.empty() || blocks.back().offset != offset) {
      while (nextEarly < early.size() && early[nextEarly].offset < offset) ++nextEarly;
      if (nextEarly < early.size() && early[nextEarly].offset == offset) {
        blocks.push_back(std::move(early[nextEarly]));
      } else {
        blocks.push_back({offset, {}, false});
        if (!file.Read(offset, blocks.back().expected)) return false;
      }
    }
    while (nextWritten < writtenEarly.size() && writtenEarly[nextWritten].offset < change.offset) {
      ++nextWritten;
    }
    const bool writtenBefore = nextWritten < writtenEarly.size() &&
                               writtenEarly[nextWritten].offset == change.offset &&
                               writtenEarly[nextWritten].written == change.written;
    const ChangedBlock& block = blocks.back();
    const std::uint8_t holds = writtenBefore ? change.written : change.original;
    if (change.offset - offset >= block.expected.size() ||
        block.expected[change.offset - offset] != holds) {
      return false;
    }
    blockOf.push_back(blocks.size() - 1);
    done.push_back(writtenBefore);
  }
  return true;
}

// Reads each written block back from the disk, many at once so that the disk has them all
// to read (a 1 GiB video has some 1,800 blocks to read back, each a wait on the disk), and
// compares it with what it must hold. The answer is that of the first block (by offset)
// that is not as written. The reader flushes first, so that what is not on the disk is not
// read back at all.
InPlaceStatus ReadBack(const std::string& path, const std::vector<ChangedBlock>& blocks) {
  const platform::DiskReader reader =
      platform::DiskReader::Open(path, platform::DiskReadOrder::Scattered);
  if (!reader.IsOpen()) return InPlaceStatus::Unverified;
  std::vector<const ChangedBlock*> written;
  std::vector<std::uint64_t> offsets;
  for (const ChangedBlock& block : blocks) {
    if (block.written) {
      written.push_back(&block);
      offsets.push_back(block.offset);
    }
  }
  std::size_t firstAt = std::numeric_limits<std::size_t>::max();
  InPlaceStatus first = InPlaceStatus::Repaired;
  reader.ReadBlocks(offsets.data(), offsets.size(),
                    [&](std::size_t index, std::int64_t got, const std::uint8_t* block) {
                      const InPlaceStatus status =
                          block == nullptr ? InPlaceStatus::Unverified
                                           : Compare(got, block, written[index]->expected);
                      if (status != InPlaceStatus::Repaired && index < firstAt) {
                        firstAt = index;
                        first = status;
                      }
                    });
  return first;
}

}  // namespace

InPlaceRepair RepairInPlace(const std::string& path, const ProgressCallback& progress,
                            const CancelFlag* cancelFlag) {
  InPlaceRepair repair;
  // The link's target is the file: its times are its own, and its blocks are read back.
  const std::string target = platform::ResolveLinks(path);
  platform::FileTimes times;
  const platform::FileTimes* ownTimes = platform::ReadTimes(target, times) ? &times : nullptr;
  // Opened for writing first: a read-only file is left alone without a search.
  InPlaceFile file(target, ownTimes);
  if (!file.IsOpen()) return repair;
  switch (TellVideoFile(target)) {
    case VideoFileKind::kMpeg2Video: break;
    case VideoFileKind::kOther: repair.status = InPlaceStatus::NotMpeg2Video; return repair;
    case VideoFileKind::kUnreadable: repair.status = InPlaceStatus::ReadFailed; return repair;
  }

  EarlyRepair early(target, ownTimes, cancelFlag);
  const SequenceHeaderSearch found = FindSequenceHeaders(target, progress, cancelFlag, &early);
  // What is to be left unchanged after all gets back what the search in parts wrote early.
  auto unchanged = [&](InPlaceStatus status) {
    early.Undo();
    const std::vector<BytePatch> kept = early.Written();
    const bool undone = kept.empty() && !early.Failed();
    repair.rewritten = kept.size();
    repair.status = status;
    if (early.Undid() && !file.Sync()) repair.status = InPlaceStatus::WriteFailed;
    if (!early.Close() || !undone) repair.status = InPlaceStatus::WriteFailed;
    return repair;
  };
  if (found.cancelled) return unchanged(InPlaceStatus::Cancelled);
  if (!found.read.opened || found.read.readFailed) return unchanged(InPlaceStatus::ReadFailed);
  if (found.headers.empty()) return unchanged(InPlaceStatus::NoHeaders);
  const std::vector<BytePatch> changes = ChangesOf(found.headers);
  repair.changes = changes.size();
  if (changes.empty()) return unchanged(InPlaceStatus::NothingToDo);
  const std::vector<BytePatch> writtenEarly = early.Written();
  std::vector<ChangedBlock> blocks;
  std::vector<std::size_t> blockOf;
  std::vector<bool> done;
  if (!ReadChangedBlocks(file, changes, writtenEarly, early.TakeBlocks(), blocks, blockOf, done)) {
    return unchanged(InPlaceStatus::ReadFailed);
  }

  repair.rewritten = writtenEarly.size();
  bool failed = early.Failed(), cancelled = false;
  if (!early.Close()) failed = true;
  auto write = [&](std::size_t index) {
    if (done[index]) return true;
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
  for (std::size_t index = 1; index < changes.size() && !failed && write(index);) ++index;
  if (!cancelled && !failed && !file.Sync()) failed = true;
  if (!cancelled && !failed) write(0);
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
  // The read-back's reads may have set the access time.
  if (repair.rewritten > 0 && ownTimes != nullptr) platform::WriteTimes(target, times);
  return repair;
}

}  // namespace camdrop
