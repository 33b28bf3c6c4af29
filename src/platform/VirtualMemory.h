#pragma once
#include <cstddef>
#include <cstdint>

namespace velto::platform {

// A private, zero-filled anonymous mapping of `bytes`; null when the system
// refuses. Pages are committed as they are first touched.
void* MapAnonymous(std::size_t bytes);
// Returns a mapping made by MapAnonymous; false when the system refuses.
bool UnmapAnonymous(void* block, std::size_t bytes);
// Physical memory of the machine in bytes (0 when unknown).
std::uint64_t PhysicalMemoryBytes();

}  // namespace velto::platform
