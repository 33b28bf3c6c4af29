#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/base/Outcome.h"

namespace velto {

// The 64 KB block behind the two shared file buffers.
inline constexpr std::size_t kFileBufferBlockSize = 65536;

// Done when the block is ready (taking it again while it exists changes nothing);
// Failed, never a throw, when memory is short.
Outcome AllocFileBufferBlock();
// Where the block's bytes come from: the heap, unless a test puts in a source
// that runs out of memory (null puts the heap back).
using FileBufferBlockSource = std::unique_ptr<std::uint8_t[]> (*)(std::size_t bytes);
void SetFileBufferBlockSource(FileBufferBlockSource source);
// Gives the block back (shut-down).
void FreeFileBufferBlock();
// The block, or null while it is not taken.
std::uint8_t* FileBufferBlock();

// Fills `count` bytes with the pattern's four bytes repeated in the order the
// word stores them in memory; nothing when count <= 0. Returns 1.
std::int32_t FillPatternFast(void* address, std::int32_t count, std::uint32_t pattern);

// Stores the 32-bit value at the address (any alignment).
void StoreWord(std::uint32_t value, void* address);

}  // namespace velto
