// Reads a file as a string of bits, most significant bit first, through a block buffer
// (1 MiB unless the reader is made with another size). Reads past the end return 0 and
// set the end flag; no index leaves the buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>

#include "common/aligned_buffer.h"
#include "mpeg/reader_source.h"

namespace camdrop {

inline constexpr int kReaderBlockSize = 1 << 20;

struct BitReader {
  explicit BitReader(int blockBytes = kReaderBlockSize);
  ~BitReader();
  BitReader(const BitReader&) = delete;
  BitReader& operator=(const BitReader&) = delete;

  std::FILE* file = nullptr;
  int blockSize;                // bytes a full block holds
  AlignedBuffer buffer;         // blockSize bytes
  int bytesInBuffer = 0;        // valid bytes in buffer
  int bytePos = 0;              // byte that holds the next bit
  int bitIndex = 8;             // next bit of that byte, 8 (MSB) down to 1
  bool atEnd = false;           // the last byte has been consumed
  std::int64_t fileOffset = 0;  // end of the last block loaded
  std::string path;             // for messages
  bool readFailed = false;      // a read failed (and MpegError was thrown)
  // No byte at or past this offset is read, by the blocks or by the looks ahead: the
  // reader takes the file for one that ends there. Set before the reader is opened.
  std::int64_t readLimit = INT64_MAX;
  // In place of `file`: the stream the blocks come from (OpenReaderOnSource).
  ReaderSource* source = nullptr;
  // Asked before each read of the file or source: once true, nothing more is read and the
  // reader takes the input for one that ends there. Empty: never.
  std::function<bool()> stopReading;
};

// Opens the file and loads its first block. Throws MpegError when it can't be opened
// or is empty.
void OpenReader(BitReader& reader, const std::string& path);

// As OpenReader, with a stream already open (the reader owns it from here; tests hand it
// streams that fail on purpose).
void OpenReaderOn(BitReader& reader, std::FILE* file, const std::string& path);

// As OpenReader, on a stream that `source` gives from its start; `name` is for messages.
// The reader does not own the source.
void OpenReaderOnSource(BitReader& reader, ReaderSource& source, const std::string& name);

// As OpenReader, from `offset` of the file on (the reader's offsets stay those of the
// file); at or past the end the reader is at its end.
void OpenReaderAt(BitReader& reader, const std::string& path, std::int64_t offset);

// Of a reader on a file: back to the file's first byte, with its first block loaded again.
// False, and nothing changes, for a reader on a source, which can't go back. Throws
// MpegError when the file can't be read.
bool RewindReader(BitReader& reader);

// Loads the next block; false when there was nothing more (then the end flag is set).
// Throws MpegError when the file can't be read.
bool FillReader(BitReader& reader);

int ReadBit(BitReader& reader);

// The next n bits (0 to 32), big-endian; 0 and nothing consumed when n <= 0.
std::uint32_t ReadBitsAnywhere(BitReader& reader, int n);
inline std::uint32_t ReadBits(BitReader& reader, int n) {
  // Most reads lie well inside the block: taken from the eight bytes from the next one on,
  // in one load. The block's last bytes, and its end, are left to the general read.
  if (n > 0 && n <= 32 && reader.bytePos + 8 < reader.bytesInBuffer && !reader.atEnd) {
    std::uint64_t window;
    std::memcpy(&window, reader.buffer.get() + reader.bytePos, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    const int used = 8 - reader.bitIndex;  // bits of the next byte already read
    reader.bytePos += (used + n) / 8;
    reader.bitIndex = 8 - (used + n) % 8;
    return static_cast<std::uint32_t>((window << used) >> (64 - n));
  }
  return ReadBitsAnywhere(reader, n);
}

// The next n bits (0 to 32) without consuming them, also across the end of a block;
// 0 when they run past the end of the file.
std::uint32_t PeekBits(BitReader& reader, int n);

// The byte `ahead` bytes after the next one (0: the next one) of a byte-aligned reader,
// without consuming anything, also past the end of the block; false past the end of the
// file.
bool PeekByteAhead(BitReader& reader, std::int64_t ahead, std::uint8_t& byte);

// Consumes n whole bytes; nothing when n <= 0. Keeps the bit offset within the byte.
void SkipBytesAnywhere(BitReader& reader, std::int64_t n);
inline void SkipBytes(BitReader& reader, std::int64_t n) {
  // Short of the block's last byte: only the position moves.
  if (n >= 0 && reader.bitIndex == 8 && !reader.atEnd &&
      n < reader.bytesInBuffer - reader.bytePos) {
    reader.bytePos += static_cast<int>(n);
  } else {
    SkipBytesAnywhere(reader, n);
  }
}

// Of a byte-aligned reader: consumes the bytes before the next one in the block that
// holds `value`, which stays unread, or the rest of the block when none does (the next
// block is then loaded). Nothing when the reader is not byte-aligned or at its end.
void SkipToByteInBlock(BitReader& reader, std::uint8_t value);

// Moves on once the last byte of the block has been consumed: loads the next block after
// a full one, else sets the end flag. Used by the reading operations.
void NextBlock(BitReader& reader);

// Byte-aligned bulk read: hands up to `limit` bytes of the current block to `consume`
// and then consumes them; returns their count. 0, and `consume` is not called, when the
// reader is not byte-aligned, is at its end, or limit <= 0.
template <typename Consume>
std::int64_t TakeBlockBytes(BitReader& reader, std::int64_t limit, Consume&& consume) {
  if (limit <= 0 || reader.atEnd || reader.bitIndex != 8) return 0;
  int available = reader.bytesInBuffer - reader.bytePos;
  int k = limit < available ? static_cast<int>(limit) : available;
  consume(std::span<const std::uint8_t>(reader.buffer.get() + reader.bytePos,
                                        static_cast<std::size_t>(k)));
  reader.bytePos += k;
  if (reader.bytePos == reader.bytesInBuffer) NextBlock(reader);
  return k;
}

// The file offset of the byte that holds the next bit.
inline std::int64_t ReaderOffset(const BitReader& reader) {
  return reader.fileOffset - reader.bytesInBuffer + reader.bytePos;
}

// The file's length in bytes (of a source: its Length), at most the read limit; 0 when
// no file is open.
std::int64_t ReaderSize(const BitReader& reader);

// The offset just past the last block loaded; 0 when no file is open.
std::int64_t ReaderPosition(const BitReader& reader);

inline bool ReaderAtEnd(const BitReader& reader) { return reader.atEnd; }

void CloseReader(BitReader& reader);

}  // namespace camdrop
