// Collects demultiplexed bytes per stream in 1 MiB buffers and writes each stream to a
// file beside the input: "<input without extension>.<kind>". A file appears only when its
// stream delivers a byte. Each buffer is two halves: while one fills, a background writer
// writes the other.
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
#include "demux/background_writer.h"

namespace camdrop {

inline constexpr int kOutputSlotCount = 512;
inline constexpr int kSubstreamSlotBase = 256;  // 256 + substream id of private stream 1
inline constexpr int kOutputBufferSize = 1 << 20;

inline constexpr int kOutputHalfSize = kOutputBufferSize / 2;

struct OutputSlot {
  std::FILE* file = nullptr;
  AlignedBuffer buffer;                    // kOutputBufferSize bytes once the slot has data
  int half = 0;                            // the half being filled, 0 or 1
  int fill = -1;                           // its last byte stored; -1 when none
  std::array<WriteTicket, 2> written;      // each half's block at the writer
  std::string name;                        // the file's path while it is open
};

// Slots 0 to 255: the PES stream with that stream id; 256 to 511: the substreams of
// private stream 1. Files still open when it is destroyed get their buffered bytes
// written and are closed (errors are then ignored: an error is already on its way).
struct StreamOutputs {
  StreamOutputs() = default;
  ~StreamOutputs();
  StreamOutputs(const StreamOutputs&) = delete;
  StreamOutputs& operator=(const StreamOutputs&) = delete;

  std::string basePath;   // the input path without its extension
  std::string inputPath;  // never to be replaced by an output
  BackgroundWriter writer;  // declared before the slots: it outlives their buffers
  std::array<OutputSlot, kOutputSlotCount> slots;
  std::vector<std::string> opened;  // every output file's path, in the order they appeared
};

void ResetOutputs(StreamOutputs& outputs);

// Names the outputs after the input: its path cut at the last '.' of the file name.
void SetOutputBase(StreamOutputs& outputs, const std::string& inputPath);

// "m2v", "m2a", "ac3", "dts", "pcm" or "mpg".
const char* OutputExtension(int slot);

// The file name a slot gets: "<base>.<extension>", or "<base>-<tag>.<extension>" when
// that name is the input's or another open output's (letter case ignored). The tag is the
// stream id in two lowercase hex digits, for a substream "bd" and the substream id
// ("clip-bd.mpg", "clip-bd90.mpg").
std::string OutputName(const StreamOutputs& outputs, int slot);

// Appends bytes to a slot's stream. Slots 256 to 383 (substream ids below 0x80, such as
// subpictures) drop them. Throws DemuxError when the file can't be created or written.
void WriteStreamByte(StreamOutputs& outputs, int slot, std::uint8_t byte);
void WriteStreamBytes(StreamOutputs& outputs, int slot, std::span<const std::uint8_t> bytes);

// Writes what the slot holds and closes its file. Throws DemuxError on a write failure
// (the slot is closed all the same).
void CloseOutput(StreamOutputs& outputs, int slot);

// CloseOutput for every open slot in ascending order; throws the first failure after
// closing them all.
void CloseAllOutputs(StreamOutputs& outputs);

}  // namespace camdrop
