// Collects demultiplexed bytes per stream in 1 MiB buffers (or of another size that the run
// chooses) and writes each stream to a
// file beside the input: "<input without extension>.<kind>". A file appears only when its
// stream delivers a byte, and under its own name only when the whole run is complete:
// until then it is written under a temporary name of the run's own beside it
// (platform/temporary_file.h), flushed to the disk and renamed at the end.
// Each buffer is two halves: while one fills, a background writer writes the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/aligned_buffer.h"
#include "common/content_hash.h"
#include "demux/background_writer.h"
#include "demux/stream_check.h"
#include "mpeg/payload_sink.h"
#include "platform/temporary_file.h"

namespace camdrop {

inline constexpr int kOutputSlotCount = 512;
inline constexpr int kOutputBufferSize = 1 << 20;

inline constexpr int kOutputHalfSize = kOutputBufferSize / 2;

struct OutputSlot {
  std::FILE* file = nullptr;
  AlignedBuffer buffer;                // two halves of StreamOutputs::halfSize once it has data
  int half = 0;                        // the half being filled, 0 or 1
  int fill = -1;                       // its last byte stored; -1 when none
  std::array<WriteTicket, 2> written;  // each half's block at the writer
  std::string name;                    // the file's final path while it is open
  std::size_t entry = 0;               // its place in StreamOutputs::files
};

// One output of the run, from its first byte until it is renamed or removed.
struct OutputFile {
  std::string name;                   // the final path
  platform::TemporaryFile temporary;  // what it is written under until its rename
  bool replaces = false;              // the final name was taken when the stream began
  std::FILE* closing = nullptr;       // still open once its stream has ended, for the flush
  std::uint64_t size = 0;             // bytes handed to the writer
  ContentHash hash;                   // of those bytes, for the read-back
};

// Slots 0 to 255: the PES stream with that stream id; 256 to 511: the substreams of
// private stream 1. Whatever has not been committed when it is destroyed is discarded:
// an error is on its way, and no partial file may stay behind.
struct StreamOutputs {
  StreamOutputs() = default;
  ~StreamOutputs();
  StreamOutputs(const StreamOutputs&) = delete;
  StreamOutputs& operator=(const StreamOutputs&) = delete;

  std::string basePath;                   // the input path without its extension
  std::string inputPath;                  // never to be replaced by an output
  bool replaceEarlier = true;             // false: an output never replaces a file
  int halfSize = kOutputHalfSize;         // each half of a slot's buffer; set before the first byte
  BackgroundWriter ownWriter;             // declared before the slots: it outlives their buffers
  BackgroundWriter* writer = &ownWriter;  // or one that outlives the outputs
  std::array<OutputSlot, kOutputSlotCount> slots;
  std::vector<OutputFile> files;  // every output of the run, in the order they appeared
};

// Discards what an earlier run left uncommitted and marks every slot empty.
void ResetOutputs(StreamOutputs& outputs);

// Names the outputs after the input: its path cut at the last '.' of the file name.
void SetOutputBase(StreamOutputs& outputs, const std::string& inputPath);

// "m2v", "m2a", "ac3", "dts", "pcm" or "mpg".
const char* OutputExtension(int slot);

// The file name a slot gets: "<base>.<extension>", or "<base>-<tag>.<extension>" when
// that name is the input's or another output's of the run (letter case ignored). The tag
// is SlotTag's ("clip-bd.mpg", "clip-bd90.mpg"). Decided on the final names.
std::string OutputName(const StreamOutputs& outputs, int slot);

// The stream id in two lowercase hex digits, for a substream "bd" and the substream id.
std::string SlotTag(int slot);

// True for the slots the demultiplexers write to: video 0xE0, audio 0xC0, private
// stream 1 whole (0xBD), and the substreams of private stream 1 that keep their bytes.
bool IsWrittenSlot(int slot);

// Appends bytes to a slot's stream. Slots 256 to 383 (substream ids below 0x80, such as
// subpictures) drop them. Throws MpegError when the file can't be created or written.
void WriteStreamByte(StreamOutputs& outputs, int slot, std::uint8_t byte);
void WriteStreamBytes(StreamOutputs& outputs, int slot, std::span<const std::uint8_t> bytes);

// Writes what the slot holds and ends its stream; the file stays open, under its
// temporary name, for CommitOutputs. Throws MpegError on a write failure (the slot is
// ended all the same).
void CloseOutput(StreamOutputs& outputs, int slot);

// CloseOutput for every open slot in ascending order; throws the first failure after
// closing them all.
void CloseAllOutputs(StreamOutputs& outputs);

// Makes the run's outputs final: ends every open stream, flushes each file to the disk
// and closes it, has `check` (when given) look at them, renames each over its final name
// in the order they appeared, then flushes the folder. Returns the final names. Throws
// MpegError when a write, flush, the check or a rename fails: every temporary is then
// removed and nothing more renamed; outputs renamed before a failed rename stay, complete
// and flushed.
std::vector<std::string> CommitOutputs(StreamOutputs& outputs, const StreamCheck& check = {});

// Closes every output of the run and removes its temporary; no final name is touched.
void DiscardOutputs(StreamOutputs& outputs);

}  // namespace camdrop
