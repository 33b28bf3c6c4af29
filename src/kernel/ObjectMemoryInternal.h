#pragma once
// Pieces shared by the object memory's source files.
#include <thread>

#include "kernel/ObjectMemory.h"

namespace velto {

// Bytes of a block header.
inline constexpr std::uint64_t kHeaderBytes = sizeof(MemoryBlock);

// Raises the heap's busy counter. When another operation is running, the GUI
// thread (`USER`) waits for it to end; any other caller gives up at once and
// `Entered()` is false.
struct ObjectMemory::BusyScope {
  BusyScope(const ObjectMemory& heap, FourCC caller) : busy(heap.busy_) {
    if (busy.fetch_add(1) == 0) return;
    if (caller != kCallerUser) {
      busy.fetch_sub(1);
      entered = false;
      return;
    }
    while (busy.load() != 1) std::this_thread::yield();
  }
  ~BusyScope() {
    if (entered) busy.fetch_sub(1);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  bool Entered() const { return entered; }

  std::atomic<std::uint32_t>& busy;
  bool entered = true;
};

// Registers `HNDL` and `TXLN` with their relocation callbacks.
bool RegisterBuiltinTypes(ObjectMemory& heap);

}  // namespace velto
