#include "demux/stream_outputs.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "common/same_name.h"
#include "demux/write_failure.h"
#include "mpeg/mpeg_error.h"
#include "mpeg/start_codes.h"
#include "platform/file_create.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"

namespace camdrop {

namespace {

bool IsSeparator(char c) { return c == '/' || c == platform::kPathSeparator; }

bool DropsBytes(int slot) {
  return slot < 0 || slot >= kOutputSlotCount ||
         (slot >= kSubstreamSlotBase && slot < kSubstreamSlotBase + 0x80);
}

std::string WriteFailure(const std::string& name) {
  return "Error writing to output file " + name + ".";
}

// Hands the half being filled to the writer and moves to the other half once the writer
// is done with it. Returns 0, or the errno of an earlier block of the other half that was
// not written whole.
int SwitchHalves(StreamOutputs& outputs, OutputSlot& slot) {
  BackgroundWriter& writer = *outputs.writer;
  if (slot.fill >= 0) {
    const std::uint8_t* block = slot.buffer.get() + slot.half * outputs.halfSize;
    const auto count = static_cast<std::size_t>(slot.fill) + 1;
    // Hashed as handed over: what the writer's buffer holds is what the disk must hold.
    OutputFile& file = outputs.files[slot.entry];
    file.hash.Update(block, count);
    file.size += count;
    writer.Submit(slot.file, block, count, slot.written[slot.half]);
  }
  slot.half ^= 1;
  slot.fill = -1;
  return writer.Wait(slot.written[slot.half]);
}

void EmptySlot(OutputSlot& slot) {
  slot.file = nullptr;
  slot.buffer.reset();
  slot.half = 0;
  slot.fill = -1;
}

// Writes what the slot holds and hands its file to the run's list, still open; returns 0
// or the errno of a write that failed.
int FinishSlot(StreamOutputs& outputs, OutputSlot& slot) {
  int error = SwitchHalves(outputs, slot);
  int last = SwitchHalves(outputs, slot);
  outputs.files[slot.entry].closing = slot.file;
  EmptySlot(slot);
  return error != 0 ? error : last;
}

void OpenSlot(StreamOutputs& outputs, int slot) {
  OutputSlot& out = outputs.slots[slot];
  std::string name = OutputName(outputs, slot);
  out.buffer = MakeAlignedBuffer(2 * static_cast<std::size_t>(outputs.halfSize));
  if (!out.buffer) throw MpegError("Can't get memory for buffer", reason::kUnwritable);
  // A folder in the way would only be found at the rename, after the whole stream.
  if (platform::IsFolder(name)) {
    out.buffer.reset();
    throw MpegError("Unable to open " + name + " for output", reason::kUnwritable);
  }
  // Temporaries that interrupted runs left under this name go, unless a live job holds
  // them. The new one is made for this run alone, never through an existing name: a
  // left-over may be a link to some other file.
  platform::RemoveLeftOverTemporaries(name);
  // Listed as it is made, so that whatever fails from here on removes it.
  outputs.files.emplace_back();
  outputs.files.back().name = name;
  outputs.files.back().replaces = outputs.replaceEarlier && platform::NameExists(name);
  errno = 0;
  out.file = platform::CreateTemporary(name, outputs.files.back().temporary);
  if (out.file == nullptr) {
    int error = errno;
    out.buffer.reset();
    outputs.files.pop_back();
    throw MpegError("Unable to open " + name + " for output", WriteFailureReason(error));
  }
  // The slot buffers half megabytes itself; a second buffer in stdio would only copy.
  std::setvbuf(out.file, nullptr, _IONBF, 0);
  out.entry = outputs.files.size() - 1;
  out.name = std::move(name);
  out.half = 0;
  out.fill = -1;
}

}  // namespace

StreamOutputs::~StreamOutputs() { DiscardOutputs(*this); }

void ResetOutputs(StreamOutputs& outputs) {
  DiscardOutputs(outputs);
  for (OutputSlot& slot : outputs.slots) slot.name.clear();
}

void SetOutputBase(StreamOutputs& outputs, const std::string& inputPath) {
  outputs.inputPath = inputPath;
  std::size_t dot = inputPath.find_last_of('.');
  std::size_t separator = std::string::npos;
  for (std::size_t i = inputPath.size(); i-- > 0;) {
    if (IsSeparator(inputPath[i])) {
      separator = i;
      break;
    }
  }
  bool dotInFileName =
      dot != std::string::npos && (separator == std::string::npos || dot > separator);
  outputs.basePath = dotInFileName ? inputPath.substr(0, dot) : inputPath;
}

const char* OutputExtension(int slot) {
  if (slot >= kSubstreamSlotBase) {
    int id = slot - kSubstreamSlotBase;
    if (mpeg::IsAc3Substream(id)) return "ac3";
    if (mpeg::IsDtsSubstream(id)) return "dts";
    if (mpeg::IsLpcmSubstream(id)) return "pcm";
    return "mpg";
  }
  if (slot == mpeg::kAudioStream0) return "m2a";
  if (slot == mpeg::kVideoStream0) return "m2v";
  return "mpg";
}

std::string OutputName(const StreamOutputs& outputs, int slot) {
  std::string extension = OutputExtension(slot);
  std::string name = outputs.basePath + "." + extension;
  bool clash = SameName(name, outputs.inputPath);
  for (const OutputFile& other : outputs.files) {
    if (SameName(name, other.name)) clash = true;
  }
  if (!clash) return name;
  return outputs.basePath + "-" + SlotTag(slot) + "." + extension;
}

std::string SlotTag(int slot) {
  if (slot >= kSubstreamSlotBase)
    return fmt::format("bd{:02x}", (slot - kSubstreamSlotBase) & 0xFF);
  return fmt::format("{:02x}", slot & 0xFF);
}

bool IsWrittenSlot(int slot) {
  if (slot >= kSubstreamSlotBase) return !DropsBytes(slot);
  return slot == mpeg::kVideoStream0 || slot == mpeg::kAudioStream0 ||
         slot == mpeg::kPrivateStream1;
}

void WriteStreamByte(StreamOutputs& outputs, int slot, std::uint8_t byte) {
  WriteStreamBytes(outputs, slot, std::span<const std::uint8_t>(&byte, 1));
}

void WriteStreamBytes(StreamOutputs& outputs, int slot, std::span<const std::uint8_t> bytes) {
  if (DropsBytes(slot) || bytes.empty()) return;
  OutputSlot& out = outputs.slots[slot];
  if (out.file == nullptr) OpenSlot(outputs, slot);
  while (!bytes.empty()) {
    std::size_t room = static_cast<std::size_t>(outputs.halfSize - 1 - out.fill);
    std::size_t k = bytes.size() < room ? bytes.size() : room;
    std::memcpy(out.buffer.get() + out.half * outputs.halfSize + out.fill + 1, bytes.data(), k);
    out.fill += static_cast<int>(k);
    bytes = bytes.subspan(k);
    if (out.fill == outputs.halfSize - 1) {
      if (int error = SwitchHalves(outputs, out); error != 0) {
        throw MpegError(WriteFailure(out.name), WriteFailureReason(error));
      }
    }
  }
}

void CloseOutput(StreamOutputs& outputs, int slot) {
  if (slot < 0 || slot >= kOutputSlotCount) return;
  OutputSlot& out = outputs.slots[slot];
  if (out.file == nullptr) return;
  if (int error = FinishSlot(outputs, out); error != 0) {
    throw MpegError(WriteFailure(out.name), WriteFailureReason(error));
  }
}

void CloseAllOutputs(StreamOutputs& outputs) {
  std::optional<MpegError> failure;
  for (int slot = 0; slot < kOutputSlotCount; ++slot) {
    try {
      CloseOutput(outputs, slot);
    } catch (const MpegError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

}  // namespace camdrop

namespace camdrop {

std::vector<std::string> CommitOutputs(StreamOutputs& outputs, const StreamCheck& check) {
  CloseAllOutputs(outputs);
  for (OutputFile& file : outputs.files) {
    if (file.closing == nullptr) continue;
    errno = 0;
    bool synced = platform::SyncFile(file.closing);
    int error = errno;
    synced = std::fclose(file.closing) == 0 && synced;
    file.closing = nullptr;
    if (!synced) {
      std::string failure = WriteFailure(file.name);
      DiscardOutputs(outputs);
      throw MpegError(failure, WriteFailureReason(error));
    }
  }
  if (check) {
    std::vector<WrittenStream> written;
    for (const OutputFile& file : outputs.files) {
      written.push_back(WrittenStream{file.temporary.path, file.size, file.hash.Digest()});
    }
    if (const char* why = check(written)) {
      DiscardOutputs(outputs);
      throw MpegError("The stream files of " + outputs.inputPath + " are not as written.", why);
    }
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < outputs.files.size(); ++i) {
    OutputFile& file = outputs.files[i];
    const std::string partial = file.temporary.path;
    // A name that was free when the stream began is not taken from whoever took it since.
    const platform::TemporaryMove moved =
        platform::MoveTemporary(file.temporary, file.name, file.replaces);
    if (moved != platform::TemporaryMove::Moved) {
      // The ones renamed already are complete and flushed: they stay.
      std::string failure = "Unable to rename " + partial + " to " + file.name;
      const char* why = reason::kNotNamed;
      if (moved == platform::TemporaryMove::Exists) {
        failure += ": another file of that name appeared";
        why = reason::kAppeared;
      } else if (moved == platform::TemporaryMove::Changed) {
        failure += ": another program removed or replaced it";
        why = reason::kTemporaryChanged;
      }
      outputs.files.erase(outputs.files.begin(),
                          outputs.files.begin() + static_cast<std::ptrdiff_t>(i));
      DiscardOutputs(outputs);
      throw MpegError(failure + ".", why);
    }
    names.push_back(file.name);
  }
  outputs.files.clear();
  std::string folder = platform::ParentFolder(outputs.basePath);
  if (!names.empty() && !platform::SyncFolder(folder)) {
    throw MpegError("Unable to flush folder " + folder + " to the disk.", reason::kUnwritable);
  }
  return names;
}

void DiscardOutputs(StreamOutputs& outputs) {
  for (OutputSlot& slot : outputs.slots) {
    if (!slot.buffer && slot.file == nullptr) continue;  // never used: nothing to wait for
    // The writer may still hold a block of this buffer.
    outputs.writer->Wait(slot.written[0]);
    outputs.writer->Wait(slot.written[1]);
    if (slot.file != nullptr) std::fclose(slot.file);
    EmptySlot(slot);
  }
  for (OutputFile& file : outputs.files) {
    if (file.closing != nullptr) std::fclose(file.closing);
    file.closing = nullptr;
    platform::DiscardTemporary(file.temporary);
  }
  outputs.files.clear();
}

}  // namespace camdrop
