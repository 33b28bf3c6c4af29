/*
 * Keeps the one block behind the file buffers and offers two plain memory writers. The block and
 * the source it is drawn from sit in function-local statics, so a pointer from `FileBufferBlock`
 * is good only until the block is freed.
 */
#include "kernel/memory/OsMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace velto {
namespace {

std::unique_ptr<std::uint8_t[]>& Block() {
  static std::unique_ptr<std::uint8_t[]> block;
  return block;
}

std::unique_ptr<std::uint8_t[]> FromTheHeap(std::size_t bytes) { return std::make_unique<std::uint8_t[]>(bytes); }

FileBufferBlockSource& Source() {
  static FileBufferBlockSource source = FromTheHeap;
  return source;
}

}  // namespace

// A block already taken stays as it is; the new source serves the next allocation.
void SetFileBufferBlockSource(FileBufferBlockSource source) { Source() = source != nullptr ? source : FromTheHeap; }

Outcome AllocFileBufferBlock() {
  // Out of memory this early is still only a refusal the start-up can ask about.
  try {
    if (!Block()) Block() = Source()(kFileBufferBlockSize);
  } catch (const std::bad_alloc&) {
    Block().reset();
  }
  // Also Failed when the source returns null without throwing.
  return OutcomeOf(Block() != nullptr);
}

void FreeFileBufferBlock() { Block().reset(); }

std::uint8_t* FileBufferBlock() { return Block().get(); }

std::int32_t FillPatternFast(void* address, std::int32_t count, std::uint32_t pattern) {
  if (count <= 0) return 1;
  std::uint8_t bytes[4];
  std::memcpy(bytes, &pattern, sizeof bytes);
  auto* out = static_cast<std::uint8_t*>(address);
  const auto total = static_cast<std::size_t>(count);
  // Seed one pattern, then keep doubling the filled part.
  std::size_t filled = std::min<std::size_t>(sizeof bytes, total);
  std::memcpy(out, bytes, filled);
  // Ten bytes grow as 4, 8, 10. Each copy starts at a multiple of four, which keeps the pattern in
  // step, and is no longer than the filled part, so `memcpy` never overlaps.
  while (filled < total) {
    const std::size_t chunk = std::min(filled, total - filled);
    std::memcpy(out + filled, out, chunk);
    filled += chunk;
  }
  return 1;
}

void StoreWord(std::uint32_t value, void* address) { std::memcpy(address, &value, sizeof value); }

}  // namespace velto
