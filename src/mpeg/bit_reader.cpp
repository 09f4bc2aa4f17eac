#include "mpeg/bit_reader.h"

#include <algorithm>

#include "mpeg/mpeg_error.h"
#include "platform/files.h"

namespace camdrop {

namespace {

std::string ReadFailure(const std::string& path) {
  return "Unable to read from file " + path + ".";
}

[[noreturn]] void FailRead(BitReader& reader) {
  reader.readFailed = true;
  throw MpegError(ReadFailure(reader.path), reason::kUnreadable);
}

// An empty buffer whose next block begins at `offset` of the file.
void PlaceReader(BitReader& reader, std::int64_t offset) {
  reader.bytePos = 0;
  reader.bitIndex = 8;
  reader.bytesInBuffer = 0;
  reader.atEnd = false;
  reader.fileOffset = offset;
}

// Up to `wanted` bytes from the end of the last block loaded on, as the read limit allows.
std::int64_t BytesBeforeLimit(const BitReader& reader, std::int64_t wanted) {
  const std::int64_t left = reader.readLimit - reader.fileOffset;
  return left < 0 ? 0 : std::min(wanted, left);
}

bool HasInput(const BitReader& reader) {
  return reader.file != nullptr || reader.source != nullptr;
}

// Once asked to stop, the reader reads nothing more: the input ends where it stands.
bool Stopped(const BitReader& reader) { return reader.stopReading && reader.stopReading(); }

// Up to `count` bytes of the source from `offset` on.
std::size_t ReadSource(BitReader& reader, std::int64_t offset, std::uint8_t* to,
                       std::size_t count) {
  const std::int64_t got = reader.source->Read(offset, to, count);
  if (got < 0) FailRead(reader);
  return static_cast<std::size_t>(got);
}

}  // namespace

// Called the moment the last byte of the block has been consumed, never later, so that
// bytePos < bytesInBuffer holds while the reader is not at its end.
void NextBlock(BitReader& reader) {
  if (reader.bytesInBuffer == reader.blockSize) {
    FillReader(reader);
  } else {
    reader.atEnd = true;
  }
  reader.bytePos = 0;
}

BitReader::BitReader(int blockBytes)
    : blockSize(blockBytes > 0 ? blockBytes : kReaderBlockSize),
      buffer(MakeAlignedBuffer(static_cast<std::size_t>(blockSize))) {
  if (!buffer) throw std::bad_alloc();
}

BitReader::~BitReader() { CloseReader(*this); }

void OpenReader(BitReader& reader, const std::string& path) {
  CloseReader(reader);
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) {
    throw MpegError("Unable to open file " + path + " for reading.", reason::kUnreadable);
  }
  OpenReaderOn(reader, file, path);
}

void OpenReaderOn(BitReader& reader, std::FILE* file, const std::string& path) {
  CloseReader(reader);
  reader.file = file;
  reader.readFailed = false;
  PlaceReader(reader, 0);
  reader.path = path;
  if (!FillReader(reader)) {
    CloseReader(reader);
    throw MpegError(ReadFailure(path), reason::kNoStreams);  // an empty file
  }
}

void OpenReaderOnSource(BitReader& reader, ReaderSource& source, const std::string& name) {
  CloseReader(reader);
  reader.source = &source;
  reader.readFailed = false;
  PlaceReader(reader, 0);
  reader.path = name;
  if (!FillReader(reader)) {
    CloseReader(reader);
    throw MpegError(ReadFailure(name), reason::kNoStreams);  // an empty stream
  }
}

void OpenReaderAt(BitReader& reader, const std::string& path, std::int64_t offset) {
  CloseReader(reader);
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) {
    throw MpegError("Unable to open file " + path + " for reading.", reason::kUnreadable);
  }
  reader.file = file;
  reader.path = path;
  reader.readFailed = false;
  if (!platform::SeekFile(file, offset, SEEK_SET)) FailRead(reader);
  PlaceReader(reader, offset);
  FillReader(reader);
}

bool RewindReader(BitReader& reader) {
  if (reader.file == nullptr) return false;
  if (!platform::SeekFile(reader.file, 0, SEEK_SET)) FailRead(reader);
  PlaceReader(reader, 0);
  FillReader(reader);
  return true;
}

bool FillReader(BitReader& reader) {
  const auto block = static_cast<std::size_t>(BytesBeforeLimit(reader, reader.blockSize));
  std::size_t got = 0;
  if (block > 0 && !Stopped(reader)) {
    if (reader.source != nullptr) {
      got = ReadSource(reader, reader.fileOffset, reader.buffer.get(), block);
    } else if (reader.file != nullptr) {
      got = std::fread(reader.buffer.get(), 1, block, reader.file);
      // A failing disk must not pass for the end of the file: the outputs would be cut
      // short. A read that stops short with an error is such a failure too, not a last
      // block.
      if (std::ferror(reader.file)) FailRead(reader);
    }
  }
  if (got > 0) {
    reader.bytesInBuffer = static_cast<int>(got);
    reader.fileOffset += static_cast<std::int64_t>(got);
    if (reader.source != nullptr) reader.source->Consumed(reader.fileOffset);
    return true;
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

std::uint32_t ReadBitsAnywhere(BitReader& reader, int n) {
  std::uint32_t result = 0;
  if (n <= 0) return 0;
  // The bits lie in the block, short of its last byte: taken at once from the bytes that
  // hold them. Only the slow paths below reach the end of a block.
  const int used = 8 - reader.bitIndex;  // bits of the current byte already read
  const int bytes = (used + n + 7) / 8;
  if (!reader.atEnd && n <= 32 && reader.bytePos + bytes < reader.bytesInBuffer) {
    const std::uint8_t* at = reader.buffer.get() + reader.bytePos;
    std::uint64_t window = 0;
    for (int i = 0; i < bytes; ++i) window = (window << 8) | at[i];
    result = static_cast<std::uint32_t>((window >> (bytes * 8 - used - n)) &
                                        ((std::uint64_t{1} << n) - 1));
    reader.bytePos += (used + n) / 8;
    reader.bitIndex = 8 - (used + n) % 8;
    return result;
  }
  if (reader.bitIndex == 8 && n % 8 == 0) {
    for (int i = 0; i < n / 8; ++i) {
      if (reader.atEnd) {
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

std::uint32_t PeekBits(BitReader& reader, int n) {
  if (n <= 0 || !HasInput(reader)) return 0;
  // Well inside the block: taken at once, as ReadBits takes them (a search for the next
  // pack peeks at every byte). Only the block's last bytes go bit by bit.
  if (n <= 32 && !reader.atEnd && reader.bytePos + 8 < reader.bytesInBuffer) {
    std::uint64_t window;
    std::memcpy(&window, reader.buffer.get() + reader.bytePos, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    const int used = 8 - reader.bitIndex;
    return static_cast<std::uint32_t>((window << used) >> (64 - n));
  }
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
    pos = 0;
    if (count != reader.blockSize) {
      atEnd = true;
    } else if (data == reader.buffer.get()) {
      // End of the block: a full block may be followed by more of the file, which is read
      // beside the buffer and then given back, so the block itself stays as it is.
      const auto wanted = static_cast<std::size_t>(BytesBeforeLimit(reader, sizeof ahead));
      std::size_t got = 0;
      if (wanted > 0 && !Stopped(reader)) {
        if (reader.source != nullptr) {
          got = ReadSource(reader, reader.fileOffset, ahead, wanted);
        } else {
          got = std::fread(ahead, 1, wanted, reader.file);
          if (std::ferror(reader.file) != 0) FailRead(reader);
          if (got > 0 &&
              !platform::SeekFile(reader.file, -static_cast<std::int64_t>(got), SEEK_CUR)) {
            throw MpegError("Unable to set file position.", reason::kUnreadable);
          }
        }
      }
      if (got == sizeof ahead) {
        data = ahead;
        count = static_cast<int>(sizeof ahead);
      } else {
        atEnd = true;
      }
    } else {
      atEnd = true;
    }
  }
  return result;
}

bool PeekByteAhead(BitReader& reader, std::int64_t ahead, std::uint8_t& byte) {
  if (!HasInput(reader) || reader.atEnd || ahead < 0) return false;
  std::int64_t inBlock = reader.bytesInBuffer - reader.bytePos;
  if (ahead < inBlock) {
    byte = reader.buffer[reader.bytePos + static_cast<int>(ahead)];
    return true;
  }
  if (reader.bytesInBuffer != reader.blockSize) return false;  // the last block
  // Read beside the buffer and go back, as PeekBits does: the block stays as it is.
  std::int64_t skip = ahead - inBlock;
  if (BytesBeforeLimit(reader, skip + 1) <= skip || Stopped(reader)) return false;
  if (reader.source != nullptr) return ReadSource(reader, reader.fileOffset + skip, &byte, 1) == 1;
  if (!platform::SeekFile(reader.file, skip, SEEK_CUR)) {
    throw MpegError("Unable to set file position.", reason::kUnreadable);
  }
  std::size_t got = std::fread(&byte, 1, 1, reader.file);
  if (std::ferror(reader.file) != 0) FailRead(reader);
  if (!platform::SeekFile(reader.file, reader.fileOffset, SEEK_SET)) {
    throw MpegError("Unable to set file position.", reason::kUnreadable);
  }
  return got == 1;
}

void SkipBytesAnywhere(BitReader& reader, std::int64_t n) {
  if (n <= 0) return;
  if (reader.bitIndex != 8) {
    for (std::int64_t i = 0; i < n && !reader.atEnd; ++i) ReadBits(reader, 8);
    return;
  }
  while (n > 0 && !reader.atEnd) {
    std::int64_t k = std::min<std::int64_t>(n, reader.bytesInBuffer - reader.bytePos);
    reader.bytePos += static_cast<int>(k);
    n -= k;
    if (reader.bytePos == reader.bytesInBuffer) NextBlock(reader);
  }
}

void SkipToByteInBlock(BitReader& reader, std::uint8_t value) {
  if (reader.atEnd || reader.bitIndex != 8) return;
  const std::uint8_t* from = reader.buffer.get() + reader.bytePos;
  const auto* hit = static_cast<const std::uint8_t*>(
      std::memchr(from, value, static_cast<std::size_t>(reader.bytesInBuffer - reader.bytePos)));
  SkipBytes(reader, hit != nullptr ? hit - from : reader.bytesInBuffer - reader.bytePos);
}

std::int64_t ReaderSize(const BitReader& reader) {
  if (reader.source != nullptr) return std::min(reader.source->Length(), reader.readLimit);
  if (reader.file == nullptr) return 0;
  std::int64_t here = platform::TellFile(reader.file);
  if (here < 0 || !platform::SeekFile(reader.file, 0, SEEK_END)) return 0;
  std::int64_t size = platform::TellFile(reader.file);
  platform::SeekFile(reader.file, here, SEEK_SET);
  return size < 0 ? 0 : std::min(size, reader.readLimit);
}

std::int64_t ReaderPosition(const BitReader& reader) {
  return HasInput(reader) ? reader.fileOffset : 0;
}

void CloseReader(BitReader& reader) {
  if (reader.file != nullptr) std::fclose(reader.file);
  reader.file = nullptr;
  reader.source = nullptr;
}

}  // namespace camdrop
