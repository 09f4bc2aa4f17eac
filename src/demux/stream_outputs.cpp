#include "demux/stream_outputs.h"

#include <cstring>
#include <new>
#include <optional>

#include "demux/demux_error.h"
#include "demux/stream_ids.h"
#include "platform/platform.h"

namespace camdrop {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == platform::kPathSeparator; }

bool DropsBytes(int slot) {
  return slot < 0 || slot >= kOutputSlotCount ||
         (slot >= kSubstreamSlotBase && slot < kSubstreamSlotBase + 0x80);
}

std::string WriteFailure(const OutputSlot& slot) {
  return "Error writing to output file " + slot.name + ".";
}

// Hands the half being filled to the writer and moves to the other half once the writer
// is done with it; false when an earlier block of the other half was not written whole.
bool SwitchHalves(BackgroundWriter& writer, OutputSlot& slot) {
  if (slot.fill >= 0) {
    writer.Submit(slot.file, slot.buffer.get() + slot.half * kOutputHalfSize,
                  static_cast<std::size_t>(slot.fill) + 1, slot.written[slot.half]);
  }
  slot.half ^= 1;
  slot.fill = -1;
  return writer.Wait(slot.written[slot.half]);
}

// Gives up the slot's file and buffer; false when a byte could not be written.
bool ReleaseSlot(BackgroundWriter& writer, OutputSlot& slot) {
  if (slot.file == nullptr) return true;
  bool written = SwitchHalves(writer, slot);
  written = SwitchHalves(writer, slot) && written;
  written = std::fclose(slot.file) == 0 && written;
  slot.file = nullptr;
  slot.buffer.reset();
  slot.half = 0;
  slot.fill = -1;
  return written;
}

void OpenSlot(StreamOutputs& outputs, int slot) {
  OutputSlot& out = outputs.slots[slot];
  std::string name = OutputName(outputs, slot);
  out.buffer = MakeAlignedBuffer(kOutputBufferSize);
  if (!out.buffer) throw DemuxError("Can't get memory for buffer\n");
  out.file = platform::OpenFile(name, "wb");
  if (out.file == nullptr) {
    out.buffer.reset();
    throw DemuxError("Unable to open " + name + " for output\n");
  }
  // The slot buffers half megabytes itself; a second buffer in stdio would only copy.
  std::setvbuf(out.file, nullptr, _IONBF, 0);
  outputs.opened.push_back(name);
  out.name = std::move(name);
  out.half = 0;
  out.fill = -1;
}

}  // namespace

StreamOutputs::~StreamOutputs() {
  for (OutputSlot& slot : slots) ReleaseSlot(writer, slot);
}

void ResetOutputs(StreamOutputs& outputs) {
  for (OutputSlot& slot : outputs.slots) {
    // The writer may still hold a block of this buffer.
    outputs.writer.Wait(slot.written[0]);
    outputs.writer.Wait(slot.written[1]);
    slot.file = nullptr;
    slot.half = 0;
    slot.buffer.reset();
    slot.fill = -1;
    slot.name.clear();
  }
  outputs.opened.clear();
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
    if (demux::IsAc3Substream(id)) return "ac3";
    if (demux::IsDtsSubstream(id)) return "dts";
    if (demux::IsLpcmSubstream(id)) return "pcm";
    return "mpg";
  }
  if (slot == demux::kAudioStream0) return "m2a";
  if (slot == demux::kVideoStream0) return "m2v";
  return "mpg";
}

std::string OutputName(const StreamOutputs& outputs, int slot) {
  std::string extension = OutputExtension(slot);
  std::string name = outputs.basePath + "." + extension;
  bool clash = SameNameIgnoringCase(name, outputs.inputPath);
  for (const OutputSlot& other : outputs.slots) {
    if (other.file != nullptr && SameNameIgnoringCase(name, other.name)) clash = true;
  }
  if (!clash) return name;
  char tag[16];
  if (slot >= kSubstreamSlotBase) {
    std::snprintf(tag, sizeof tag, "bd%02x", slot - kSubstreamSlotBase);
  } else {
    std::snprintf(tag, sizeof tag, "%02x", slot);
  }
  return outputs.basePath + "-" + tag + "." + extension;
}

void WriteStreamByte(StreamOutputs& outputs, int slot, std::uint8_t byte) {
  WriteStreamBytes(outputs, slot, std::span<const std::uint8_t>(&byte, 1));
}

void WriteStreamBytes(StreamOutputs& outputs, int slot, std::span<const std::uint8_t> bytes) {
  if (DropsBytes(slot) || bytes.empty()) return;
  OutputSlot& out = outputs.slots[slot];
  if (out.file == nullptr) OpenSlot(outputs, slot);
  while (!bytes.empty()) {
    std::size_t room = static_cast<std::size_t>(kOutputHalfSize - 1 - out.fill);
    std::size_t k = bytes.size() < room ? bytes.size() : room;
    std::memcpy(out.buffer.get() + out.half * kOutputHalfSize + out.fill + 1, bytes.data(), k);
    out.fill += static_cast<int>(k);
    bytes = bytes.subspan(k);
    if (out.fill == kOutputHalfSize - 1 && !SwitchHalves(outputs.writer, out)) {
      throw DemuxError(WriteFailure(out));
    }
  }
}

void CloseOutput(StreamOutputs& outputs, int slot) {
  if (slot < 0 || slot >= kOutputSlotCount) return;
  OutputSlot& out = outputs.slots[slot];
  if (out.file == nullptr) return;
  std::string failure = WriteFailure(out);
  if (!ReleaseSlot(outputs.writer, out)) throw DemuxError(failure);
}

void CloseAllOutputs(StreamOutputs& outputs) {
  std::optional<DemuxError> failure;
  for (int slot = 0; slot < kOutputSlotCount; ++slot) {
    try {
      CloseOutput(outputs, slot);
    } catch (const DemuxError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

}  // namespace camdrop
