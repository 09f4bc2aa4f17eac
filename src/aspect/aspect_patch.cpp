#include "aspect/aspect_patch.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "aspect/repaired_byte.h"
#include "aspect/sequence_header_search.h"
#include "common/failure_reason.h"
#include "platform/disk_io.h"
#include "platform/files.h"

namespace camdrop {

namespace {

// Through an unbuffered handle, flushed so that a failure shows at once.
bool WriteByte(std::FILE* file, std::int64_t offset, std::uint8_t byte) {
  return platform::SeekFile(file, offset, SEEK_SET) && std::fwrite(&byte, 1, 1, file) == 1 &&
         std::fflush(file) == 0;
}

struct EarlyWrite {
  std::int64_t offset = 0;
  std::uint8_t original = 0;
  std::uint8_t value = 0;
};

// Writes the headers that a search in parts hands on while it runs, each part through a
// handle of its own, and starts them on their way to the disk a few at a time: the disk
// writes while the file is still searched, and the final flush finds little left. The
// first part settles the frame rate; the other parts write once it is settled and leave
// earlier headers to the final pass.
class EarlyWriter final : public EarlyHeaders {
 public:
  explicit EarlyWriter(const std::string& path) : path_(path) {}
  ~EarlyWriter() { Close(); }
  EarlyWriter(const EarlyWriter&) = delete;
  EarlyWriter& operator=(const EarlyWriter&) = delete;

  void Begin(int parts) override {
    parts_ = std::vector<Part>(static_cast<std::size_t>(parts));
    for (Part& part : parts_) {
      part.file = platform::OpenFile(path_, "r+b");
      if (part.file != nullptr) std::setvbuf(part.file, nullptr, _IONBF, 0);
    }
  }

  void Take(int index, const SequenceHeaderAt& header) override {
    Part& part = parts_[static_cast<std::size_t>(index)];
    std::uint8_t value = 0;
    if (index == 0) {
      value = first_.For(header.byte3);
      if (first_.Settled()) settled_.store(value, std::memory_order_release);
    } else {
      const int settled = settled_.load(std::memory_order_acquire);
      if (settled < 0) return;
      value = static_cast<std::uint8_t>(settled);
    }
    // A part without a handle of its own leaves its headers to the final pass.
    if (part.failed || part.file == nullptr) return;
    if (!WriteByte(part.file, header.byte3Offset, value)) {
      part.failed = true;
      return;
    }
    part.written.push_back({header.byte3Offset, header.byte3, value});
    if (part.written.size() - part.started >= kBatch) StartBatch(part);
  }

  void Undo() override {
    for (Part& part : parts_) {
      for (const EarlyWrite& write : part.written) {
        if (part.file == nullptr || !WriteByte(part.file, write.offset, write.original))
          part.failed = true;
      }
      part.written.clear();
      part.started = 0;
    }
  }

  // What was written, by increasing offset (the parts' shares follow each other).
  std::vector<EarlyWrite> Written() const {
    std::vector<EarlyWrite> all;
    for (const Part& part : parts_) all.insert(all.end(), part.written.begin(), part.written.end());
    return all;
  }

  // Closes the handles; false when a write failed.
  bool Close() {
    bool fine = true;
    for (Part& part : parts_) {
      if (part.failed) fine = false;
      if (part.file != nullptr && std::fclose(part.file) != 0) fine = false;
      part.file = nullptr;
    }
    return fine;
  }

 private:
  static constexpr std::size_t kBatch = 8;

  struct Part {
    std::FILE* file = nullptr;
    bool failed = false;
    std::vector<EarlyWrite> written;
    std::size_t started = 0;  // writes whose way to the disk has been started
  };

  void StartBatch(Part& part) {
    const std::int64_t from = part.written[part.started].offset;
    const std::int64_t to = part.written.back().offset + 1;
    if (!platform::StartWriteOut(part.file, static_cast<std::uint64_t>(from),
                                 static_cast<std::uint64_t>(to - from))) {
      part.failed = true;
    }
    part.started = part.written.size();
  }

  std::string path_;
  std::vector<Part> parts_;
  RepairedByte first_;            // the first part's thread only
  std::atomic<int> settled_{-1};  // the byte every later header gets, once known
};

// Writes each header that was not written early with that byte, through `file`; a failed
// write stops the patch and returns false.
bool WriteHeaders(std::FILE* file, const std::vector<SequenceHeaderAt>& headers,
                  const std::vector<EarlyWrite>& early, PatchedHeaders& outcome) {
  RepairedByte repaired;
  std::size_t next = 0;
  for (const SequenceHeaderAt& header : headers) {
    const std::uint8_t value = repaired.For(header.byte3);
    while (next < early.size() && early[next].offset < header.byte3Offset) ++next;
    const bool writtenEarly = next < early.size() && early[next].offset == header.byte3Offset &&
                              early[next].value == value;
    if (!writtenEarly && !WriteByte(file, header.byte3Offset, value)) return false;
    ++outcome.headersWritten;
    if (header.byte3 != value) {
      outcome.patches.push_back(
          BytePatch{static_cast<std::uint64_t>(header.byte3Offset), header.byte3, value});
    }
  }
  return true;
}

}  // namespace

StepResult<PatchedHeaders> PatchSequenceHeaders(const std::string& path,
                                                const ProgressCallback& progress,
                                                const CancelFlag* cancelFlag) {
  StepResult<PatchedHeaders> outcome{StepFailed(reason::kUnwritable)};
  // Opened for writing first: a read-only file is left alone and no progress is shown.
  std::FILE* file = platform::OpenFile(path, "r+b");
  if (file == nullptr) return outcome;
  // Unbuffered: a buffered stream reads a block after each seek, and the file is read
  // once already, by the search.
  std::setvbuf(file, nullptr, _IONBF, 0);
  ReportProgress(progress, 0);

  EarlyWriter early(path);
  const SequenceHeaderSearch found = FindSequenceHeaders(path, progress, cancelFlag, &early);
  const std::vector<EarlyWrite> writtenEarly = early.Written();
  bool writeFailed = !early.Close();
  // A cancelled search has taken back what it wrote: the file stays as it was.
  if (!found.cancelled && !writeFailed) {
    writeFailed = !WriteHeaders(file, found.headers, writtenEarly, outcome.value);
  }
  // A file cut off inside a header keeps the bar at its last percent.
  if (!found.cutShort) ReportProgress(progress, 0);
  // What is written reaches the disk before the copy is called repaired.
  if (outcome.value.headersWritten > 0 && !platform::SyncFile(file)) writeFailed = true;
  if (std::fclose(file) != 0) writeFailed = true;
  StepEnd& end = outcome;
  if (found.cancelled) {
    end = StepCancelled();
  } else if (!found.read.opened || writeFailed) {
    end = StepFailed(reason::kUnwritable);
  } else if (found.read.readFailed) {
    end = StepFailed(reason::kUnreadable);
  } else {
    end = StepDone();
  }
  return outcome;
}

}  // namespace camdrop
