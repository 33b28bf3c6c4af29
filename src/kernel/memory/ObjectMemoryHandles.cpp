// Handles, the block accessors, the two program-wide heaps and their leak checks.
#include <atomic>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryInternal.h"
#include "kernel/memory/ObjectMemoryReport.h"

namespace velto {
namespace {

// Each store replaces the number before it, so a reader gets the latest error, and 0 stands for
// none. It is atomic so that threads can store and read it without a lock.
std::atomic<std::int32_t> lastError{0};

}  // namespace

void NoteObjectMemoryError(std::int32_t number) { lastError.store(number); }
std::int32_t LastObjectMemoryError() { return lastError.load(); }
void ClearLastObjectMemoryError() { lastError.store(0); }

// Returns null when the heap is not set up, the table is full or the allocation fails. The slot is
// filled last, so a failed allocation leaves it empty.
Handle ObjectMemory::NewHandle(std::int64_t size) {
  const BusyScope busy(*this, kCallerUser);
  if (!IsInitialized()) return nullptr;
  MemoryBlock** slot = handles_;
  MemoryBlock** const slotsEnd = handles_ + handleCount_;
  while (slot != slotsEnd && *slot != nullptr) ++slot;
  if (slot == slotsEnd) return nullptr;
  // This may compact the heap, which moves blocks but never the table, so the slot found above
  // stays valid. The busy counter is already held here, hence the locked variant.
  MemoryBlock* const block = OperateLocked(kCallerUser, MemoryRequest::New(kHandleType, size));
  if (block == nullptr) return nullptr;
  block->link = OffsetOf(slot);  // lets a compaction find the slot at once
  *slot = block;
  return slot;
}

// The block shrinks in place, so the slot needs no change. False also comes back when the new size
// is not smaller than the present one.
bool ObjectMemory::ShrinkHandle(Handle handle, std::int64_t newSize) {
  if (!IsHandle(handle) || *handle == nullptr) return false;
  return Operate(kCallerUser, MemoryRequest::Shrink(*handle, newSize)) != nullptr;
}

bool ObjectMemory::FreeHandle(Handle handle) {
  if (handle == nullptr) return true;
  if (!IsHandle(handle)) {
    ReportMemorySystemError(774);
    return false;
  }
  const BusyScope busy(*this, kCallerUser);
  if (*handle != nullptr) OperateLocked(kCallerUser, MemoryRequest::Delete(*handle));
  *handle = nullptr;
  return true;
}

// Compares addresses only and never reads through the pointer. With 8-byte slots, offset 24 is
// slot 3 while offset 20 is refused; an empty slot still counts as a handle.
bool ObjectMemory::IsHandle(const void* pointer) const {
  const auto address = reinterpret_cast<std::uintptr_t>(pointer);
  const auto first = reinterpret_cast<std::uintptr_t>(handles_);
  if (handles_ == nullptr || address < first) return false;
  const std::uintptr_t offset = address - first;
  return offset % sizeof(MemoryBlock*) == 0 && offset / sizeof(MemoryBlock*) < handleCount_;
}

bool ObjectMemory::HasUsedHandles() const {
  for (std::uint32_t i = 0; i < handleCount_; ++i) {
    if (handles_[i] != nullptr) return true;
  }
  return false;
}

FourCC ObjectTypeOf(const void* data) { return data != nullptr ? MemoryBlock::Of(data)->type : 0; }

std::uint32_t ObjectSize(const void* data) { return data != nullptr ? MemoryBlock::Of(data)->size : 0; }

std::uint32_t HandleSize(Handle handle) {
  return handle != nullptr && *handle != nullptr ? (*handle)->size : 0;
}

void* HandleData(Handle handle) { return handle != nullptr && *handle != nullptr ? (*handle)->Data() : nullptr; }

ObjectMemory& TheObjectMemory() {
  static ObjectMemory heap;
  return heap;
}

ObjectMemory& TheFrameMemory() {
  static ObjectMemory heap;
  return heap;
}

namespace {

// Judges by used slots alone, so blocks allocated without a handle go unnoticed here. True means
// that no slot is in use.
bool CheckLeaks(const ObjectMemory& heap, std::int32_t error) {
  if (!heap.HasUsedHandles()) return true;
  ReportMemoryError(0, error);
  return false;
}

}  // namespace

bool CheckHandleLeaks() { return CheckLeaks(TheObjectMemory(), 606); }
bool CheckFrameLeaks() { return CheckLeaks(TheFrameMemory(), 1273); }

}  // namespace velto
