#pragma once
// Pieces shared by the object memory's source files.
#include <thread>

#include "kernel/ObjectMemory.h"

namespace velto {

// Bytes of a block header.
inline constexpr std::uint64_t kHeaderBytes = sizeof(MemoryBlock);

// Holds the heap's busy counter for one operation. When another operation is
// running, the GUI thread (`USER`) waits for it to end; any other caller gives
// up at once and `Entered()` is false.
//
// The counter only ever goes from 0 to 1 and back: a caller that finds it
// taken leaves it untouched, so the holder may clear it with a plain store
// (one atomic read-modify-write per operation, not two).
struct ObjectMemory::BusyScope {
  BusyScope(const ObjectMemory& heap, FourCC caller) : busy(heap.busy_) {
    std::uint32_t idle = 0;
    if (busy.compare_exchange_strong(idle, 1, std::memory_order_acquire)) return;
    if (caller != kCallerUser) {
      entered = false;
      return;
    }
    do {
      std::this_thread::yield();
      idle = 0;
    } while (!busy.compare_exchange_weak(idle, 1, std::memory_order_acquire));
  }
  ~BusyScope() {
    if (entered) busy.store(0, std::memory_order_release);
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
