/*
 * Lends out fixed-size file buffers cut from one shared block, with a busy flag for each.
 * InitFileBuffers must succeed before TakeFileBuffer can lend one, and a buffer stays taken until
 * GiveBackFileBuffer or ReleaseFileBuffers clears its flag.
 */
#include "kernel/FileBuffers.h"

#include <array>

#include "kernel/OsMemory.h"

namespace velto {

namespace {

struct SharedFileBuffers {
  std::uint8_t* block = nullptr;
  std::array<bool, kFileBufferCount> busy{};
};

SharedFileBuffers buffers;

std::uint8_t* BufferAt(int index) { return buffers.block + std::uint32_t(index) * kFileBufferSize; }

}  // namespace

int InitFileBuffers() {
  // A repeated call keeps the block and the busy flags, so buffers already lent stay taken.
  if (buffers.block != nullptr) return -1;
  static_assert(kFileBufferBlockSize == kFileBufferSize * kFileBufferCount);
  if (AllocFileBufferBlock() == 0) return 0;
  buffers.block = FileBufferBlock();
  if (buffers.block == nullptr) return 0;
  buffers.busy.fill(false);
  return -1;
}

void ReleaseFileBuffers() {
  if (buffers.block != nullptr) FreeFileBufferBlock();
  buffers.block = nullptr;
  buffers.busy.fill(false);
}

std::uint8_t* TakeFileBuffer() {
  if (buffers.block == nullptr) return nullptr;
  for (int i = 0; i < kFileBufferCount; ++i) {
    if (!buffers.busy[i]) {
      buffers.busy[i] = true;
      return BufferAt(i);
    }
  }
  return nullptr;
}

int GiveBackFileBuffer(const std::uint8_t* buffer) {
  // Only a buffer's exact start address matches; without a block the loop ends before BufferAt
  // computes from null.
  for (int i = 0; buffers.block != nullptr && i < kFileBufferCount; ++i) {
    if (buffer == BufferAt(i)) {
      buffers.busy[i] = false;
      return -1;
    }
  }
  return 0;
}

}  // namespace velto
