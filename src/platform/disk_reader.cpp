// The portable way of reading many blocks: each asked for ahead, then read one by one.
#include "platform/disk_reader.h"

#include "common/aligned_buffer.h"

namespace camdrop::platform {

void DiskReader::ReadBlocks(const std::uint64_t* offsets, std::size_t count,
                            const BlockRead& take) const {
  if (count == 0 || ReadTogether(offsets, count, take)) return;
  for (std::size_t i = 0; i < count; ++i) Prefetch(offsets[i]);
  AlignedBuffer block = MakeAlignedBuffer(kDiskBlock);
  for (std::size_t i = 0; i < count; ++i) {
    if (!block) {
      take(i, -1, nullptr);
    } else {
      take(i, ReadBlock(offsets[i], block.get()), block.get());
    }
  }
}

}  // namespace camdrop::platform
