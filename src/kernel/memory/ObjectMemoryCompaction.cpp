// Compaction of a heap, the developer's move-everything test and the
// relocation of the built-in types.
#include <cstring>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryInternal.h"
#include "kernel/memory/ObjectMemoryReport.h"

namespace velto {

// Friend of ObjectMemory: the built-in types repair the handle table.
class HeapCompactor {
 public:
  // The slot of a handle block is rewritten with the block's new header.
  // The block's link names its slot; a block without one is looked up.
  static void RelocateHandleBlock(ObjectMemory& heap, const void* oldData, void* newData) {
    const MemoryBlock* const oldHeader = MemoryBlock::Of(oldData);
    MemoryBlock* const block = MemoryBlock::Of(newData);
    if (block->link != 0) {
      auto* const slot = reinterpret_cast<MemoryBlock**>(heap.base_ + block->link);
      if (heap.IsHandle(slot) && *slot == oldHeader) {
        *slot = block;
        return;
      }
    }
    for (std::uint32_t i = 0; i < heap.handleCount_; ++i) {
      if (heap.handles_[i] == oldHeader) {
        heap.handles_[i] = block;
        block->link = heap.OffsetOf(heap.handles_ + i);
        return;
      }
    }
  }
};

namespace {

// A text line's owner, previous and next lines are pointed at its new place.
void RelocateTextLine(ObjectMemory& /*heap*/, const void* oldData, void* newData) {
  auto* const line = static_cast<TextLineLinks*>(newData);
  if (line->ownerFirst != nullptr && *line->ownerFirst == oldData) *line->ownerFirst = line;
  if (line->previous != nullptr) line->previous->next = line;
  if (line->next != nullptr) line->next->previous = line;
}

}  // namespace

bool RegisterBuiltinTypes(ObjectMemory& heap) {
  return heap.RegisterType(kHandleType, 0, false, &HeapCompactor::RelocateHandleBlock) &&
         heap.RegisterType(kTextLineType, 0, false, &RelocateTextLine);
}

void ObjectMemory::Relocate(FourCC code, const void* oldData, void* newData) {
  const ObjectType* const type = TypeOf(code);
  if (type != nullptr && type->relocate != nullptr) type->relocate(*this, oldData, newData);
}

bool ObjectMemory::Reorganize() {
  if (!IsInitialized()) return false;
  if (bracket_ != nullptr && !bracket_(*this, kReorganizeInit)) return false;
  {
    // The bracket keeps the real-time side out of the object memory; the busy
    // counter makes sure of it for every heap.
    const BusyScope busy(*this, kCallerUser);
    CompactLocked();
  }
  if (bracket_ != nullptr) bracket_(*this, kReorganizeExit);
  return true;
}

// Slides every live block down over the free and pooled ones, in address
// order, relocating each block that moved.
bool ObjectMemory::CompactLocked() {
  ForgetFreeBlocks();
  std::byte* source = AlignUp(bottom_);
  std::byte* destination = source;
  std::byte* const top = Top();
  while (source < top) {
    auto* const block = reinterpret_cast<MemoryBlock*>(source);
    const FourCC code = block->type;
    const std::uint64_t bytes = kHeaderBytes + block->size;
    std::byte* const next = AlignUp(source + bytes);
    if (code != kFreeBlockType) {
      if (source != destination) {
        std::memmove(destination, source, bytes);
        Relocate(code, source + kHeaderBytes, destination + kHeaderBytes);
      }
      destination = AlignUp(destination + bytes);
    }
    source = next;
  }
  SetTop(destination);
  return true;
}

bool ObjectMemory::MoveAllObjects() {
  if (!IsInitialized()) return false;
  if (TopFree() < static_cast<std::uint64_t>(Top() - bottom_)) {
    ReportMemoryError(1, 1198, "not enough mem");
    return false;
  }
  if (bracket_ != nullptr && !bracket_(*this, kReorganizeInit)) return false;
  bool moved = false;
  {
    const BusyScope busy(*this, kCallerUser);
    moved = MoveAllLocked();
  }
  if (bracket_ != nullptr) bracket_(*this, kReorganizeExit);
  return moved;
}

// Copies every live block, in order, above the old top and makes the whole
// old part one free block.
bool ObjectMemory::MoveAllLocked() {
  std::byte* const first = AlignUp(bottom_);
  std::byte* const oldTop = Top();
  if (TopFree() < static_cast<std::uint64_t>(oldTop - bottom_)) return false;
  ForgetFreeBlocks();
  std::byte* destination = oldTop;
  for (std::byte* source = first; source < oldTop;) {
    auto* const block = reinterpret_cast<MemoryBlock*>(source);
    const FourCC code = block->type;
    const std::uint64_t bytes = kHeaderBytes + block->size;
    if (code != kFreeBlockType) {
      std::memcpy(destination, source, bytes);
      Relocate(code, source + kHeaderBytes, destination + kHeaderBytes);
      destination = AlignUp(destination + bytes);
    }
    source = AlignUp(source + bytes);
  }
  // An empty heap has no old part to give back.
  if (static_cast<std::uint64_t>(oldTop - first) >= kHeaderBytes) {
    auto* const hole = reinterpret_cast<MemoryBlock*>(first);
    *hole = MemoryBlock{kFreeBlockType, static_cast<std::uint32_t>(oldTop - first - kHeaderBytes), 0, 0};
    freeList_ = OffsetOf(hole);
  }
  SetTop(destination);
  return true;
}

}  // namespace velto
