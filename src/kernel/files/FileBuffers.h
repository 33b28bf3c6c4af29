#pragma once
// The two shared 32 KB file buffers: one 64 KB block taken at start-up and
// split in two. They are the only file buffers of the program, so no file
// operation allocates; at most two buffered files are open at a time.
#include <cstdint>

#include "kernel/base/Outcome.h"

namespace velto {

inline constexpr std::uint32_t kFileBufferSize = 32768;
inline constexpr int kFileBufferCount = 2;

// Takes the 64 KB block and marks both buffers free; Failed when the block
// is not available. Calling it again while the buffers exist changes nothing.
Outcome InitFileBuffers();
// Gives the block back at shut-down.
void ReleaseFileBuffers();

// The first free buffer, marked taken; null when none is free.
std::uint8_t* TakeFileBuffer();
// Marks a taken buffer free; Failed when the address is not one of the two.
Outcome GiveBackFileBuffer(const std::uint8_t* buffer);

}  // namespace velto
