#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/Outcome.h"

namespace velto {

// The 64 KB block behind the two shared file buffers.
inline constexpr std::size_t kFileBufferBlockSize = 65536;

// Done when the block is ready (taking it again while it exists changes nothing).
Outcome AllocFileBufferBlock();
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
