// Set-up, type registration and the NEW / SHR / DEL operations of a heap.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryInternal.h"
#include "kernel/memory/ObjectMemoryReport.h"
#include "platform/system/VirtualMemory.h"

namespace velto {
namespace {

// The mask needs a power of two: with alignment 16, address 0x1039 loses 9 and becomes 0x1030.
std::byte* AlignPointerDown(std::byte* address, std::uint32_t alignment) {
  return address - (AddressOf(address) & (alignment - 1));
}

std::byte* BytesOf(MemoryBlock* block) { return reinterpret_cast<std::byte*>(block); }

}  // namespace

// Lays the area out as handle table, padding and then blocks up to the aligned end. The old state
// is dropped first, and the members are set only after the area has passed its checks, so a
// refused area leaves the heap reset.
bool ObjectMemory::Init(void* areaStart, void* areaEnd, std::uint32_t alignment, bool reorganizeOnDemand,
                        std::uint32_t handleTableSize) {
  Reset();
  alignment = std::max(alignment, kBlockAlignment);
  if (!std::has_single_bit(alignment) || areaStart == nullptr || AddressOf(areaEnd) <= AddressOf(areaStart)) {
    return false;
  }
  auto* const start = static_cast<std::byte*>(areaStart);
  auto* const tableStart = AlignPointerUp(start, alignof(MemoryBlock*));
  if (AddressOf(tableStart) >= AddressOf(areaEnd)) return false;
  const std::uint64_t areaBytes =
      std::min<std::uint64_t>(AddressOf(areaEnd) - AddressOf(tableStart), kMaxHeapBytes);
  // The end is aligned like every top, so rounding a new top up cannot carry it past the end once
  // the unrounded bytes fit.
  auto* const end = AlignPointerDown(tableStart + areaBytes, alignment);

  // At least one slot is kept even when none is asked for. The first block therefore lies above
  // the base, and offset 0 is free to mean "no block" in the lists.
  const std::uint64_t slots =
      std::min<std::uint64_t>(std::max<std::uint32_t>(handleTableSize, 1), areaBytes / sizeof(MemoryBlock*));
  if (slots == 0) return false;
  auto* const bottom = tableStart + slots * sizeof(MemoryBlock*);
  auto* const top = AlignPointerUp(bottom, alignment);
  if (AddressOf(top) > AddressOf(end)) return false;

  base_ = tableStart;
  handles_ = reinterpret_cast<MemoryBlock**>(tableStart);
  std::uninitialized_value_construct_n(handles_, slots);
  handleCount_ = static_cast<std::uint32_t>(slots);
  bottom_ = bottom;
  SetTop(top);
  end_ = end;
  alignment_ = alignment;
  reorganizeOnDemand_ = reorganizeOnDemand;
  // Must come after the members are set, because RegisterType refuses a heap that is not
  // initialized.
  return RegisterBuiltinTypes(*this);
}

// Only the bookkeeping is cleared: the blocks in the area are neither visited nor freed, and
// pointers to them are simply forgotten.
void ObjectMemory::Reset() {
  base_ = bottom_ = end_ = nullptr;
  highestTop_ = nullptr;
  SetTop(nullptr);
  handles_ = nullptr;
  handleCount_ = 0;
  alignment_ = kBlockAlignment;
  reorganizeOnDemand_ = false;
  sortFreeList_ = true;
  freeList_ = 0;
  types_.fill(ObjectType{});
  typeHash_.fill(0);
  typeCount_ = 0;
  serial_ = 0;
  userSerial_ = userSerialEnd_ = 0;
  userStocks_.fill(UserStock{});
  lastUserType_ = kFreeBlockType;
  lastUserTypeIndex_ = -1;
  busy_.store(0);
}

bool ObjectMemory::RegisterType(FourCC code, std::uint32_t fixedSize, bool pooled, RelocationCallback relocate,
                                CheckCallback check) {
  // Each hash slot holds one type, so a second code with the same hash is refused just like a code
  // registered twice.
  const std::uint32_t slot = TypeHash(code);
  const bool acceptable = IsInitialized() && code != kFreeBlockType && typeCount_ < kMaxObjectTypes &&
                          typeHash_[slot] == 0 && !(pooled && fixedSize == 0);
  if (!acceptable) {
    ReportMemoryError(1, 182, "Couldn't register object-type %L", code);
    return false;
  }
  ObjectType& type = types_[typeCount_];
  type = ObjectType{code, fixedSize, pooled, 0, relocate, check, 0};
  // Stores the index plus one, the first type as 1, because 0 marks an unused hash slot.
  typeHash_[slot] = static_cast<std::uint8_t>(++typeCount_);
  lastUserType_ = kFreeBlockType;  // a code looked up before may be known now
  lastUserTypeIndex_ = -1;
  return true;
}

const ObjectType* ObjectMemory::FindType(FourCC code) const {
  return const_cast<ObjectMemory*>(this)->TypeOf(code);
}

std::uint32_t ObjectMemory::LiveCount(FourCC code) const {
  const BusyScope busy(*this, kCallerUser);
  const ObjectType* const type = FindType(code);
  if (type == nullptr) return 0;
  // Both parts are unsigned and only their sum is meaningful. If the stock handed out one object
  // that was then deleted, 4294967295 plus 1 wraps to the correct 0.
  return type->liveCount + userStocks_[static_cast<std::size_t>(type - types_.data())].liveDelta;
}

MemoryBlock* ObjectMemory::Operate(FourCC caller, const MemoryRequest& request) {
  const BusyScope busy(*this, caller);
  if (!busy.Entered()) return nullptr;
  return OperateLocked(caller, request);
}

// The caller must already hold the busy counter; Operate is the entry that takes it. Null means
// failure for all three operations.
MemoryBlock* ObjectMemory::OperateLocked(FourCC caller, const MemoryRequest& request) {
  if (!IsInitialized()) return nullptr;
  switch (request.operation) {
    case kOperationNew:
      return New(caller, request.code, request.size);
    case kOperationShrink:
      return Shrink(request.block, request.size);
    case kOperationDelete:
      return Delete(caller, request.block);
    default:
      return nullptr;
  }
}

bool ObjectMemory::ShrinkObject(void* data, std::int64_t newSize) {
  return data != nullptr && Operate(kCallerUser, MemoryRequest::Shrink(MemoryBlock::Of(data), newSize)) != nullptr;
}

// ---- NEW --------------------------------------------------------------------

MemoryBlock* ObjectMemory::New(FourCC caller, FourCC code, std::int64_t size) {
  ObjectType* const type = TypeOf(code);
  if (type == nullptr) {
    ReportMemoryError(1, 864);
    return nullptr;
  }
  // Only user calls go on to search the free list or compact the heap. Other callers get a block
  // from the type's pool or from the top, without walking a list.
  const bool user = caller == kCallerUser;
  if (size == kLargestBlock) return NewLargest(caller, *type);
  if (size < 0) {
    ReportMemoryError(1, 941);
    return nullptr;
  }
  // No heap holds more than 4 GB; such a size simply does not fit.
  if (static_cast<std::uint64_t>(size) > kMaxHeapBytes) return nullptr;
  const auto bytes = static_cast<std::uint32_t>(size);

  if (type->pooled) {
    // Pool blocks are interchangeable only because each has exactly the fixed size, so no other
    // size is accepted.
    if (bytes != type->fixedSize) {
      if (user) ReportMemoryError(1, 246);
      return nullptr;
    }
    if (user) {
      if (MemoryBlock* const block = HandOutFromUserStock(*type, caller)) return block;
    }
    if (type->pool != 0) {
      MemoryBlock* const block = BlockAt(type->pool);
      // The pool must move on before HandOut, which overwrites the header and with it the link.
      type->pool = block->link;
      if (user) RefillUserStock(*type);  // the next NEWs need not pass the busy counter
      return HandOut(block, *type, block->size, caller);
    }
  }
  if (user) {
    if (MemoryBlock* const block = TakeFromFreeList(bytes)) {
      return HandOut(block, *type, block->size, caller);
    }
    // Compacts only when free blocks and top together would be enough. This moves live blocks, so
    // a user NEW can make raw data pointers stale unless they are reached through a handle or
    // repaired by the type's relocation callback.
    if (TopFree() < bytes + kHeaderBytes && reorganizeOnDemand_ && FreeBytes() >= bytes + kHeaderBytes) {
      CompactLocked();
    }
  }
  // Tested again because alignment padding can keep a compaction from gaining all that was hoped
  // for, and because other callers arrive here without any earlier test.
  if (TopFree() < bytes + kHeaderBytes) return nullptr;
  return HandOut(TakeFromTop(bytes), *type, bytes, caller);
}

MemoryBlock* ObjectMemory::NewLargest(FourCC caller, ObjectType& type) {
  const bool user = caller == kCallerUser;
  if (type.pooled && type.fixedSize != 0) {
    if (user) ReportMemoryError(1, 228);
    return nullptr;
  }
  if (!user) return nullptr;
  MemoryBlock* previous = nullptr;
  MemoryBlock* last = nullptr;
  // While the list is sorted its tail is the largest free block. The walk keeps the tail's
  // predecessor as well, since UnlinkFree needs it.
  for (MemoryBlock* block = BlockAt(freeList_); block != nullptr; block = BlockAt(block->link)) {
    previous = last;
    last = block;
  }
  const std::uint64_t topFree = TopFree();
  // Stops at 0 instead of wrapping when less than the reserve is free. The new block's header is
  // not part of topRoom and so comes out of the reserve.
  const std::uint64_t topRoom = topFree > kLargestBlockReserve ? topFree - kLargestBlockReserve : 0;
  if (last != nullptr && last->size >= topRoom) {
    UnlinkFree(previous, last);
    return HandOut(last, type, last->size, caller);
  }
  if (topRoom == 0) return nullptr;
  return HandOut(TakeFromTop(topRoom), type, static_cast<std::uint32_t>(topRoom), caller);
}

void* ObjectMemory::NewObjectAtPageOffset(FourCC code, std::int64_t size, std::uint32_t pageOffset) {
  std::byte* data = nullptr;
  std::byte* neverTouched = nullptr;
  {
    const BusyScope busy(*this, kCallerUser);
    if (!busy.Entered() || !IsInitialized()) return nullptr;
    // Read before the allocation, which may itself raise the highest top.
    neverTouched = HighestTop();
    MemoryBlock* const block = NewAtPageOffset(code, size, pageOffset);
    if (block == nullptr) return nullptr;
    data = static_cast<std::byte*>(block->Data());
  }
  // Memory above the highest top was never written; below it, most of it
  // usually was, and asking again for pages already there would be work
  // wasted on every reload of a file.
  std::byte* const end = data + ObjectSize(data);
  // With data at 10000, the old highest top at 14000 and the end at 20000, only 14000 to 20000 is
  // prepared. The busy scope has ended by now, so this work does not hold up other users of the
  // heap.
  std::byte* const fresh = AddressOf(neverTouched) > AddressOf(data) ? neverTouched : data;
  if (AddressOf(fresh) < AddressOf(end)) platform::PreparePagesForWriting(fresh, static_cast<std::size_t>(end - fresh));
  return data;
}

// A block a page and three headers larger than asked for always holds the
// placed one, with a free block in front of it (or none) and behind it a
// rest of at least a header, which the shrink gives back.
MemoryBlock* ObjectMemory::NewAtPageOffset(FourCC code, std::int64_t size, std::uint32_t pageOffset) {
  constexpr std::uint64_t kPage = 4096;
  constexpr std::uint64_t kSlack = kPage + 3 * kHeaderBytes;
  const ObjectType* const type = TypeOf(code);
  const bool placeable = type != nullptr && !type->pooled && alignment_ <= kHeaderBytes && size >= 0 &&
                         static_cast<std::uint64_t>(size) <= kMaxHeapBytes - kSlack;
  // Requests that cannot be placed still get an ordinary block, so the page offset is not
  // guaranteed to the caller.
  if (!placeable) return New(kCallerUser, code, size);
  MemoryBlock* const block = New(kCallerUser, code, size + static_cast<std::int64_t>(kSlack));
  if (block == nullptr) return nullptr;
  const std::uint64_t wanted = (std::uint64_t{pageOffset} + alignment_ - 1) & ~std::uint64_t{alignment_ - 1};
  // With alignment 16 and page offset 100, wanted is 112. If the data lies at 4000 within its
  // page, front becomes 208, since 4000 + 208 = 4096 + 112. The unsigned subtraction may wrap,
  // which does no harm because the page size divides 2^64.
  std::uint64_t front = (wanted - reinterpret_cast<std::uintptr_t>(block->Data())) % kPage;
  // A gap smaller than a header could not become a free block; a whole page more keeps the same
  // page offset.
  if (front != 0 && front < kHeaderBytes) front += kPage;
  MemoryBlock* const placed = FreeFront(block, static_cast<std::uint32_t>(front));
  if (Shrink(placed, size) == nullptr) {
    // The oversized block is given back, so a refused shrink leaves nothing allocated.
    Delete(kCallerUser, placed);
    return nullptr;
  }
  return placed;
}

// The block's first `frontBytes` (a multiple of the alignment, 0 or at least
// a header) become a free block; the block, its type and serial kept, begins
// behind them. Its data stays where it was: nobody has seen it yet.
MemoryBlock* ObjectMemory::FreeFront(MemoryBlock* block, std::uint32_t frontBytes) {
  if (frontBytes == 0) return block;
  // Copied because the old header is about to be overwritten. The block's end stays put: with a
  // 16-byte header, size 1000 and front 208 give a free block of 192 and a moved block of 792.
  const MemoryBlock header = *block;
  auto* const moved = reinterpret_cast<MemoryBlock*>(BytesOf(block) + frontBytes);
  *moved = MemoryBlock{header.type, header.size - frontBytes, 0, header.serial};
  *block = MemoryBlock{kFreeBlockType, frontBytes - static_cast<std::uint32_t>(kHeaderBytes), 0, 0};
  InsertFree(block);
  return moved;
}

// Best fit while the list is sorted: the first block of exactly the size is
// taken whole, the first one large enough for a free rest is split.
MemoryBlock* ObjectMemory::TakeFromFreeList(std::uint32_t size) {
  // Allows for the worst padding plus the rest's header, so the rest's size cannot fall below 0.
  // For size 100 with header and alignment 16 the limit is 131: the used part ends at 116, the
  // rest starts at 128 and has size 3. Blocks of 101 to 130 are passed over.
  const std::uint64_t splitSize = std::uint64_t{size} + kHeaderBytes - 1 + alignment_;
  MemoryBlock* previous = nullptr;
  for (MemoryBlock* block = BlockAt(freeList_); block != nullptr; previous = block, block = BlockAt(block->link)) {
    if (block->size == size) {
      UnlinkFree(previous, block);
      return block;
    }
    if (block->size >= splitSize) {
      UnlinkFree(previous, block);
      std::byte* const usedEnd = BytesOf(block) + kHeaderBytes + size;
      std::byte* const restStart = AlignUp(usedEnd);
      const auto padding = static_cast<std::uint32_t>(restStart - usedEnd);
      auto* const rest = reinterpret_cast<MemoryBlock*>(restStart);
      *rest = MemoryBlock{kFreeBlockType, block->size - size - static_cast<std::uint32_t>(kHeaderBytes) - padding, 0, 0};
      // Changed only now, because the rest's size was computed from the old one.
      block->size = size;
      InsertFree(rest);
      return block;
    }
  }
  return nullptr;
}

// Does not test for room; the caller must have done so. Rounding up keeps the top aligned, so it
// can serve as the next block's address as it is.
MemoryBlock* ObjectMemory::TakeFromTop(std::uint64_t size) {
  std::byte* const top = Top();
  SetTop(AlignUp(top + kHeaderBytes + size));
  return reinterpret_cast<MemoryBlock*>(top);
}

// The whole header is rewritten and the link dropped, so the block must already be out of its
// list. The data bytes keep whatever was there before.
MemoryBlock* ObjectMemory::HandOut(MemoryBlock* block, ObjectType& type, std::uint32_t size,
                                   FourCC caller) {
  *block = MemoryBlock{type.code, size, 0, NextSerial(caller)};
  ++type.liveCount;
  return block;
}

// ---- SHR --------------------------------------------------------------------

MemoryBlock* ObjectMemory::Shrink(MemoryBlock* block, std::int64_t newSize) {
  if (!IsBlockAddress(block) || block->type == kFreeBlockType) return nullptr;
  if (newSize < 0 || newSize >= block->size) return nullptr;
  const auto size = static_cast<std::uint32_t>(newSize);
  std::byte* const oldEnd = AlignUp(BytesOf(block) + kHeaderBytes + block->size);
  std::byte* const newEnd = AlignUp(BytesOf(block) + kHeaderBytes + size);
  // The last block needs no free block behind it, so even a cut of a single byte succeeds here.
  if (oldEnd == Top()) {
    block->size = size;
    SetTop(newEnd);
    return block;
  }
  const auto cutBytes = static_cast<std::uint64_t>(oldEnd - newEnd);
  // Too little for a free block's header: the shrink is refused and the block keeps its size. With
  // header and alignment 16, going from 100 to 97 frees nothing, while 100 to 90 frees 16 bytes, a
  // free block of size 0.
  if (cutBytes < kHeaderBytes) return nullptr;
  auto* const cut = reinterpret_cast<MemoryBlock*>(newEnd);
  *cut = MemoryBlock{kFreeBlockType, static_cast<std::uint32_t>(cutBytes - kHeaderBytes), 0, 0};
  block->size = size;
  InsertFree(cut);
  return block;
}

// ---- DEL --------------------------------------------------------------------

MemoryBlock* ObjectMemory::Delete(FourCC caller, MemoryBlock* block) {
  ObjectType* const type = IsBlockAddress(block) ? TypeOf(block->type) : nullptr;
  if (type == nullptr) {
    ReportMemoryError(1, 897);
    return nullptr;
  }
  if (type->code == kHandleType && block->link != 0) {
    // A handle block freed directly must not leave its slot pointing at it.
    MemoryBlock** const slot = reinterpret_cast<MemoryBlock**>(base_ + block->link);
    if (IsHandle(slot) && *slot == block) *slot = nullptr;
  }
  if (caller == kCallerUser && type->pooled) SpillFullUserStock(*type);
  // The last block goes straight back to the top. Free blocks just below it stay in their lists,
  // as the top drops by this one block only.
  if (IsLastBlock(block)) {
    SetTop(BytesOf(block));
    block->type = kFreeBlockType;  // gone: a stale pointer to it no longer looks live
  } else if (type->pooled && block->size == type->fixedSize) {
    block->type = kFreeBlockType;
    block->link = type->pool;
    type->pool = OffsetOf(block);
  } else {
    InsertFree(block);
  }
  // Wraps below 0 when the GUI thread's stock handed the block out: the
  // stock's count holds the other half of the sum.
  --type->liveCount;
  // Non-null only signals success; the block no longer belongs to the caller.
  return block;
}

// ---- free list --------------------------------------------------------------

// Ascending by size, a block after all blocks of its size; pushed on the
// front while sorting is off.
void ObjectMemory::InsertFree(MemoryBlock* block) {
  block->type = kFreeBlockType;
  // Pointing at the link rather than at a block lets the head and the middle of the list share one
  // path. Inserting 64 into 32, 64, 128 puts it between 64 and 128. Neighbours in memory are not
  // merged; only a compaction joins free space.
  std::uint32_t* link = &freeList_;
  if (sortFreeList_) {
    while (*link != 0 && BlockAt(*link)->size <= block->size) link = &BlockAt(*link)->link;
  }
  block->link = *link;
  *link = OffsetOf(block);
}

// The caller passes the direct predecessor in the list, or null when the block is the head.
void ObjectMemory::UnlinkFree(MemoryBlock* previous, MemoryBlock* block) {
  (previous != nullptr ? previous->link : freeList_) = block->link;
  block->link = 0;
}

// Drops the chains because compaction overwrites or moves past the blocks they run through. The
// headers stay marked free, which is how the walk that follows knows to skip them.
void ObjectMemory::ForgetFreeBlocks() {
  freeList_ = 0;
  for (std::uint32_t i = 0; i < typeCount_; ++i) {
    types_[i].pool = 0;
    // This count belongs to live objects, not to the stocked blocks, so it must survive or
    // LiveCount would be wrong.
    const std::uint32_t liveDelta = userStocks_[i].liveDelta;
    userStocks_[i] = UserStock{};
    userStocks_[i].liveDelta = liveDelta;
  }
}

}  // namespace velto
