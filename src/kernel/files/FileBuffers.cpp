#include "kernel/files/FileBuffers.h"

#include <array>

#include "kernel/memory/OsMemory.h"

namespace velto {

namespace {

// The block belongs to the OS memory layer, which may give it back on its own
// (at shut-down, or in a test). So the buffers never keep their own copy of
// its address: they look it up on every use, and their busy flags start over
// whenever the block they belonged to has gone.
struct SharedFileBuffers {
  const std::uint8_t* flagsBelongTo = nullptr;
  std::array<bool, kFileBufferCount> busy{};
};

SharedFileBuffers buffers;

// The current block (null when there is none), with the flags made its own.
std::uint8_t* CurrentBlock() {
  std::uint8_t* const block = FileBufferBlock();
  if (block != buffers.flagsBelongTo) {
    buffers.flagsBelongTo = block;
    buffers.busy.fill(false);
  }
  return block;
}

std::uint8_t* BufferAt(std::uint8_t* block, int index) { return block + std::uint32_t(index) * kFileBufferSize; }

}  // namespace

Outcome InitFileBuffers() {
  static_assert(kFileBufferBlockSize == kFileBufferSize * kFileBufferCount);
  if (CurrentBlock() != nullptr) return Outcome::Done;
  if (!Succeeded(AllocFileBufferBlock())) return Outcome::Failed;
  return OutcomeOf(CurrentBlock() != nullptr);
}

void ReleaseFileBuffers() {
  FreeFileBufferBlock();
  CurrentBlock();
}

std::uint8_t* TakeFileBuffer() {
  std::uint8_t* const block = CurrentBlock();
  if (block == nullptr) return nullptr;
  for (int i = 0; i < kFileBufferCount; ++i) {
    if (!buffers.busy[i]) {
      buffers.busy[i] = true;
      return BufferAt(block, i);
    }
  }
  return nullptr;
}

Outcome GiveBackFileBuffer(const std::uint8_t* buffer) {
  std::uint8_t* const block = CurrentBlock();
  for (int i = 0; block != nullptr && i < kFileBufferCount; ++i) {
    if (buffer == BufferAt(block, i)) {
      buffers.busy[i] = false;
      return Outcome::Done;
    }
  }
  return Outcome::Failed;
}

}  // namespace velto
