/*
 * Serves a file as bits, highest bit of each byte first, from one block held in memory. OpenReader
 * loads the first block, and the reading and skipping calls advance bytePos and bitIndex until
 * NextBlock fetches another or sets atEnd. The peeking calls may read the file beyond the block
 * but put its position back, since FillReader continues from wherever the file stands. Past the
 * end, reads give zeros, so only atEnd tells them from real ones.
 */
#include "demux/bit_reader.h"

#include <algorithm>

#include "demux/demux_error.h"
#include "platform/platform.h"

namespace camdrop {

namespace {

std::string ReadFailure(const std::string& path) {
  return "Unable to read from file " + path + ".\n";
}

}  // namespace

// Called the moment the last byte of the block has been consumed, never later, so that
// bytePos < bytesInBuffer holds while the reader is not at its end.
void NextBlock(BitReader& reader) {
  // A file whose length is an exact multiple of the block size ends on a full block; FillReader
  // then finds nothing and sets atEnd itself.
  if (reader.bytesInBuffer == kReaderBlockSize) {
    FillReader(reader);
  } else {
    reader.atEnd = true;
  }
  reader.bytePos = 0;
}

BitReader::BitReader() : buffer(MakeAlignedBuffer(kReaderBlockSize)) {
  if (!buffer) throw std::bad_alloc();
}

BitReader::~BitReader() { CloseReader(*this); }

void OpenReader(BitReader& reader, const std::string& path) {
  CloseReader(reader);
  reader.file = platform::OpenFile(path, "rb");
  if (reader.file == nullptr) {
    throw DemuxError("Unable to open file " + path + " for reading.\n", reason::kUnreadable);
  }
  reader.bytePos = 0;
  // Counts the bits still unread in the current byte, so 8 means byte-aligned.
  reader.bitIndex = 8;
  reader.bytesInBuffer = 0;
  reader.atEnd = false;
  reader.fileOffset = 0;
  reader.path = path;
  if (!FillReader(reader)) {
    CloseReader(reader);
    throw DemuxError(ReadFailure(path), reason::kNoStreams);  // an empty file
  }
}

bool FillReader(BitReader& reader) {
  std::size_t got = reader.file != nullptr
                        ? std::fread(reader.buffer.get(), 1, kReaderBlockSize, reader.file)
                        : 0;
  if (got > 0) {
    reader.bytesInBuffer = static_cast<int>(got);
    // The end of the block held, not the next unread byte; PeekByteAhead seeks back to it.
    reader.fileOffset += static_cast<std::int64_t>(got);
    return true;
  }
  // A failing disk must not pass for the end of the file: the outputs would be cut short.
  if (reader.file != nullptr && std::ferror(reader.file)) {
    throw DemuxError(ReadFailure(reader.path), reason::kUnreadable);
  }
  reader.atEnd = true;
  return false;
}

int ReadBit(BitReader& reader) {
  if (reader.atEnd) return 0;
  int bit = (reader.buffer[reader.bytePos] >> (reader.bitIndex - 1)) & 1;
  if (--reader.bitIndex == 0) {
    reader.bitIndex = 8;
    if (++reader.bytePos == reader.bytesInBuffer) NextBlock(reader);
  }
  return bit;
}

std::uint32_t ReadBits(BitReader& reader, int n) {
  std::uint32_t result = 0;
  if (n <= 0) return 0;
  // Whole bytes from an aligned position skip the bit loop: 00 00 01 BA read with n = 32 gives
  // 0x1BA.
  if (reader.bitIndex == 8 && n % 8 == 0) {
    for (int i = 0; i < n / 8; ++i) {
      if (reader.atEnd) {
        // Zeros stand in for missing bytes: 16 bits with only 0x47 left give 0x4700.
        result <<= 8;
        continue;
      }
      result = (result << 8) | reader.buffer[reader.bytePos];
      if (++reader.bytePos == reader.bytesInBuffer) NextBlock(reader);
    }
    return result;
  }
  for (int i = 0; i < n; ++i) result = (result << 1) | static_cast<std::uint32_t>(ReadBit(reader));
  return result;
}

// Works on copies of the position, so the reader doesn't move. Unlike ReadBits it gives 0, not a
// padded value, when the bits run out. n must not exceed 32, which `ahead` can serve even from an
// unaligned start.
std::uint32_t PeekBits(BitReader& reader, int n) {
  if (n <= 0 || reader.file == nullptr) return 0;
  const std::uint8_t* data = reader.buffer.get();
  int pos = reader.bytePos;
  int bitIndex = reader.bitIndex;
  int count = reader.bytesInBuffer;
  bool atEnd = reader.atEnd;
  std::uint8_t ahead[4];
  std::uint32_t result = 0;
  for (int i = 0; i < n; ++i) {
    if (atEnd) return 0;
    result = (result << 1) | ((data[pos] >> (bitIndex - 1)) & 1u);
    if (--bitIndex > 0) continue;
    bitIndex = 8;
    if (++pos < count) continue;
    // End of the block: a full block may be followed by more of the file, which is read
    // beside the buffer and then given back, so the block itself stays as it is.
    if (data == reader.buffer.get() && count == kReaderBlockSize) {
      std::size_t got = std::fread(ahead, 1, sizeof ahead, reader.file);
      if (got == sizeof ahead) {
        data = ahead;
        count = static_cast<int>(sizeof ahead);
      } else {
        atEnd = true;
      }
      if (got > 0 &&
          !platform::SeekFile(reader.file, -static_cast<std::int64_t>(got), SEEK_CUR)) {
        throw DemuxError("Unable to set file position.\n", reason::kUnreadable);
      }
    } else {
      atEnd = true;
    }
    pos = 0;
  }
  return result;
}

// `ahead` counts from the byte at bytePos, whatever bitIndex is. With 10 bytes left in a full
// block, ahead = 12 skips 2 bytes of the file and reads the third after the block.
bool PeekByteAhead(BitReader& reader, std::int64_t ahead, std::uint8_t& byte) {
  if (reader.file == nullptr || reader.atEnd || ahead < 0) return false;
  std::int64_t inBlock = reader.bytesInBuffer - reader.bytePos;
  if (ahead < inBlock) {
    byte = reader.buffer[reader.bytePos + static_cast<int>(ahead)];
    return true;
  }
  if (reader.bytesInBuffer != kReaderBlockSize) return false;  // the last block
  // Read beside the buffer and go back, as PeekBits does: the block stays as it is.
  std::int64_t skip = ahead - inBlock;
  if (!platform::SeekFile(reader.file, skip, SEEK_CUR)) {
    throw DemuxError("Unable to set file position.\n", reason::kUnreadable);
  }
  std::size_t got = std::fread(&byte, 1, 1, reader.file);
  if (std::ferror(reader.file) != 0) throw DemuxError(ReadFailure(reader.path), reason::kUnreadable);
  if (!platform::SeekFile(reader.file, reader.fileOffset, SEEK_SET)) {
    throw DemuxError("Unable to set file position.\n", reason::kUnreadable);
  }
  return got == 1;
}

void SkipBytes(BitReader& reader, std::int64_t n) {
  if (n <= 0) return;
  // Off a byte boundary, reading 8 bits at a time leaves bitIndex as it was.
  if (reader.bitIndex != 8) {
    for (std::int64_t i = 0; i < n && !reader.atEnd; ++i) ReadBits(reader, 8);
    return;
  }
  while (n > 0 && !reader.atEnd) {
    // At least 1, because bytePos stays below bytesInBuffer until atEnd is set, so the loop can't
    // stall.
    std::int64_t k = std::min<std::int64_t>(n, reader.bytesInBuffer - reader.bytePos);
    reader.bytePos += static_cast<int>(k);
    n -= k;
    if (reader.bytePos == reader.bytesInBuffer) NextBlock(reader);
  }
}

std::int64_t ReaderSize(const BitReader& reader) {
  if (reader.file == nullptr) return 0;
  std::int64_t here = platform::TellFile(reader.file);
  if (here < 0 || !platform::SeekFile(reader.file, 0, SEEK_END)) return 0;
  std::int64_t size = platform::TellFile(reader.file);
  platform::SeekFile(reader.file, here, SEEK_SET);
  return size < 0 ? 0 : size;
}

// Advances a block at a time: right after a 100-byte file is opened it is already 100.
std::int64_t ReaderPosition(const BitReader& reader) {
  return reader.file == nullptr ? 0 : reader.fileOffset;
}

bool ReaderAtEnd(const BitReader& reader) { return reader.atEnd; }

void CloseReader(BitReader& reader) {
  if (reader.file != nullptr) std::fclose(reader.file);
  // Makes a second call harmless: OpenReader may have closed the file before the destructor runs.
  reader.file = nullptr;
}

}  // namespace camdrop
