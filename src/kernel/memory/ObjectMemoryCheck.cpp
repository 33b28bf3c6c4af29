// Walks over a heap: the soundness check, the statistics and type tests.
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryInternal.h"

namespace velto {

// Friend of ObjectMemory: visits the blocks from bottom to top.
class HeapWalker {
 public:
  explicit HeapWalker(const ObjectMemory& heap) : heap_(heap), position_(heap.AlignUp(heap.bottom_)) {}

  // The next block, or null at the top or at a header that runs past it.
  const MemoryBlock* Next() {
    const auto address = reinterpret_cast<std::uintptr_t>(position_);
    const auto top = reinterpret_cast<std::uintptr_t>(heap_.Top());
    if (address >= top || top - address < kHeaderBytes) return nullptr;
    const auto* const block = reinterpret_cast<const MemoryBlock*>(position_);
    if (top - address - kHeaderBytes < block->size) return nullptr;
    position_ = heap_.AlignUp(position_ + kHeaderBytes + block->size);
    return block;
  }
  // Padding behind the block Next() returned last.
  std::uint64_t PaddingBehind(const MemoryBlock* block) const {
    return static_cast<std::uint64_t>(position_ - reinterpret_cast<const std::byte*>(block)) - kHeaderBytes -
           block->size;
  }
  bool AtTop() const { return position_ == heap_.Top(); }

  // True when `offset` names a free or pooled block of the heap.
  bool IsFreeLink(std::uint32_t offset) const {
    if (offset == 0) return true;
    const MemoryBlock* const block = heap_.BlockAt(offset);
    return heap_.IsBlockAddress(block) && block->type == kFreeBlockType;
  }
  // Follows a chain of free or pooled blocks; false at a bad link or a loop.
  bool ChainIsSound(std::uint32_t first) const {
    const std::uint64_t maxBlocks = static_cast<std::uint64_t>(heap_.Top() - heap_.bottom_) / kHeaderBytes;
    std::uint64_t count = 0;
    for (std::uint32_t offset = first; offset != 0; offset = heap_.BlockAt(offset)->link) {
      if (!IsFreeLink(offset) || ++count > maxBlocks) return false;
    }
    return true;
  }
  bool HandleBlockIsSound(const MemoryBlock* block) const {
    if (block->link == 0) return true;
    auto* const slot = reinterpret_cast<MemoryBlock* const*>(heap_.base_ + block->link);
    return heap_.IsHandle(slot) && *slot == block;
  }
  bool PoolsAreSound() const {
    for (std::uint32_t i = 0; i < heap_.typeCount_; ++i) {
      if (!ChainIsSound(heap_.types_[i].pool) || !ChainIsSound(heap_.userStocks_[i].head)) {
        return false;
      }
    }
    return ChainIsSound(heap_.freeList_);
  }

 private:
  const ObjectMemory& heap_;
  std::byte* position_;
};

bool ObjectMemory::CheckHeap() const {
  if (!IsInitialized()) return false;
  // The real-time side takes blocks from the top and the pools at any moment:
  // halfway through its change a sound heap would look damaged.
  const BusyScope busy(*this, kCallerUser);
  HeapWalker walker(*this);
  while (const MemoryBlock* block = walker.Next()) {
    if (block->type == kFreeBlockType) {
      if (!walker.IsFreeLink(block->link)) return false;
      continue;
    }
    const ObjectType* const type = FindType(block->type);
    if (type == nullptr || type->code != block->type) return false;
    if (type->check != nullptr && !type->check(block->Data())) return false;
    if (type->code == kHandleType && !walker.HandleBlockIsSound(block)) return false;
  }
  return walker.AtTop() && walker.PoolsAreSound();
}

HeapStatistics ObjectMemory::Statistics() const {
  HeapStatistics figures;
  if (!IsInitialized()) return figures;
  figures.total = static_cast<std::uint64_t>(end_ - bottom_);
  figures.alignmentWaste = static_cast<std::uint64_t>(AlignUp(bottom_) - bottom_);
  figures.topFree = TopFree();
  HeapWalker walker(*this);
  while (const MemoryBlock* block = walker.Next()) {
    (block->type == kFreeBlockType ? figures.free : figures.live) += kHeaderBytes + block->size;
    figures.alignmentWaste += walker.PaddingBehind(block);
  }
  return figures;
}

std::uint64_t ObjectMemory::TopFree() const { return static_cast<std::uint64_t>(end_ - Top()); }

std::uint64_t ObjectMemory::FreeBytes() const { return Statistics().free + TopFree(); }

bool ObjectMemory::IsObjectOfType(const void* data, FourCC code) const {
  if (data == nullptr) return true;
  const auto header = reinterpret_cast<std::uintptr_t>(data) - kHeaderBytes;
  const auto* const block = reinterpret_cast<const MemoryBlock*>(header);
  return IsBlockAddress(block) && block->type == code;
}

}  // namespace velto
