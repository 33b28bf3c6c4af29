#pragma once
#include <cstddef>
#include <cstdint>

namespace velto::platform {

// A private, zero-filled anonymous mapping of `bytes`; null when the system
// refuses. Pages are committed as they are first touched.
void* MapAnonymous(std::size_t bytes);
// Returns a mapping made by MapAnonymous; false when the system refuses.
bool UnmapAnonymous(void* block, std::size_t bytes);
// Lets the C library keep freed buffers of up to 32 MB for the next ones
// instead of handing them back to the system at once: the start frees and
// takes screen-sized canvases and skin files one after the other, and
// memory the system gives anew costs a fault on every page of it.
void KeepFreedBuffersForReuse();
// Physical memory of the machine in bytes (0 when unknown).
std::uint64_t PhysicalMemoryBytes();

}  // namespace velto::platform
