// Heap blocks for file data, aligned to a memory page. The kernel copies file data into and
// out of a page-aligned block several times faster than into one that starts at malloc's
// usual 16-byte offset, which is most of the time a large read or write takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace camdrop {

inline constexpr std::align_val_t kPageAlignment{4096};

struct AlignedBufferDeleter {
  void operator()(std::uint8_t* block) const { ::operator delete[](block, kPageAlignment); }
};

using AlignedBuffer = std::unique_ptr<std::uint8_t[], AlignedBufferDeleter>;

// A block of `size` bytes, or an empty pointer when there is no memory for it.
inline AlignedBuffer MakeAlignedBuffer(std::size_t size) {
  return AlignedBuffer(
      static_cast<std::uint8_t*>(::operator new[](size, kPageAlignment, std::nothrow)));
}

}  // namespace camdrop
