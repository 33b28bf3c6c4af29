#include "kernel/memory/Stack.h"

namespace velto {

thread_local std::uintptr_t StackBase = 0;

namespace {

// The address of this function's own frame; never inlined, so that both
// measures below take their position the same way.
[[gnu::noinline]] std::uintptr_t StackPosition() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

}  // namespace

void RecordStackBase() { StackBase = StackPosition(); }

std::ptrdiff_t StackDepth() {
  if (StackBase == 0) return 0;
  // The stack grows towards lower addresses.
  return static_cast<std::ptrdiff_t>(StackBase - StackPosition());
}

}  // namespace velto
