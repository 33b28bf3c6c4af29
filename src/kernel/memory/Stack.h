#pragma once
#include <cstddef>
#include <cstdint>

namespace velto {

// The stack position recorded at start-up (per thread; 0 until recorded):
// the reference of the run loop's stack guard.
extern thread_local std::uintptr_t StackBase;

// Records the present stack position as StackBase.
void RecordStackBase();
// Bytes between the present stack position and StackBase (0 when no base
// was recorded on this thread).
std::ptrdiff_t StackDepth();

}  // namespace velto
