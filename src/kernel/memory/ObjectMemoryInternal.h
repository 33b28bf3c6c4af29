#pragma once
// Pieces shared by the object memory's source files.
#include <cstdint>
#include <thread>

#include "kernel/memory/ObjectMemory.h"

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

inline std::uintptr_t AddressOf(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

inline std::byte* AlignPointerUp(std::byte* address, std::uint32_t alignment) {
  const std::uintptr_t mask = alignment - 1;
  return address + ((alignment - (AddressOf(address) & mask)) & mask);
}

// The small lookups every operation makes, inline for the GUI thread's stock
// whose whole work they are.
inline std::int32_t ObjectMemory::TypeIndexOf(FourCC code) const {
  const std::int32_t index = typeHash_[TypeHash(code)] - 1;
  return index >= 0 && types_[static_cast<std::uint32_t>(index)].code == code ? index : -1;
}

inline ObjectType* ObjectMemory::TypeOf(FourCC code) {
  const std::int32_t index = TypeIndexOf(code);
  return index >= 0 ? &types_[static_cast<std::uint32_t>(index)] : nullptr;
}

inline std::byte* ObjectMemory::AlignUp(std::byte* address) const {
  return AlignPointerUp(address, alignment_);
}

inline bool ObjectMemory::IsLastBlock(const MemoryBlock* block) const {
  return AlignUp(const_cast<std::byte*>(reinterpret_cast<const std::byte*>(block)) + kHeaderBytes +
                 block->size) == Top();
}

// An aligned header whose block lies wholly inside [bottom, top).
inline bool ObjectMemory::IsBlockAddress(const void* header) const {
  if (header == nullptr || !IsInitialized()) return false;
  const std::uintptr_t address = AddressOf(header);
  // The alignment is a power of two.
  if ((address & (alignment_ - 1)) != 0 || address < AddressOf(bottom_)) return false;
  const std::uintptr_t top = AddressOf(Top());
  if (address + kHeaderBytes > top) return false;
  return address + kHeaderBytes + static_cast<const MemoryBlock*>(header)->size <= top;
}

// Registers `HNDL` and `TXLN` with their relocation callbacks.
bool RegisterBuiltinTypes(ObjectMemory& heap);

}  // namespace velto
