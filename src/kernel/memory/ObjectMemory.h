#pragma once
// The program's own heaps of typed, movable blocks.
//
// An ObjectMemory lays a handle table and a heap of blocks over one area of
// memory. Every block carries a 16-byte MemoryBlock header and has a
// registered ObjectType. Freed blocks go into a free list sorted by size or
// into their type's pool; the heap grows at its top and can compact itself,
// calling each type's relocation callback for every block it moves. Only
// handles survive a compaction without help: their slot is rewritten.
//
// Two instances exist: the object memory (project data, handles, text lines)
// and the frame memory (frame bitmaps, compacts itself inside an allocation
// that finds no contiguous room). Both live in the raw memory arena
// (kernel/memory/RawMemory.h).
//
// Threads: the GUI thread calls as `USER`; the real-time side may allocate
// and free as `RLTM` at the same time. A busy counter decides who is inside:
// `USER` waits for a running operation, any other caller fails at once and
// is only ever served from a type's pool or the top of the heap.
//
// The GUI thread keeps a small stock of freed blocks of each pooled type of
// its own (ObjectMemoryUserStock.cpp): it frees into it and allocates from
// it without passing the busy counter, because nothing else ever reaches
// those blocks. A full stock goes to the type's pool, where every caller
// finds it; an empty one is refilled from the pool.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernel/bytes/FourCC.h"

namespace velto {

class ObjectMemory;

// The header in front of every block's data. Links are 32-bit offsets from
// the heap's area start (0 = none), so the header stays 16 bytes on a 64-bit
// host and a heap spans less than 4 GB.
struct MemoryBlock {
  FourCC type;           // the block's ObjectType, kFreeBlockType when free or pooled
  std::uint32_t size;    // data bytes, header not included
  std::uint32_t link;    // next free or pooled block; in a live handle block its slot
  std::uint32_t serial;  // the heap's serial counter when the block was handed out

  void* Data() { return this + 1; }
  const void* Data() const { return this + 1; }
  static MemoryBlock* Of(void* data) { return static_cast<MemoryBlock*>(data) - 1; }
  static const MemoryBlock* Of(const void* data) { return static_cast<const MemoryBlock*>(data) - 1; }
};
static_assert(sizeof(MemoryBlock) == 16, "the block header is 16 bytes");
static_assert(std::is_trivially_copyable_v<MemoryBlock>);

// Type code of free and pooled blocks.
inline constexpr FourCC kFreeBlockType = MakeCode("****");
// Built-in types of every heap: movable blocks behind handles, and text lines.
inline constexpr FourCC kHandleType = MakeCode("HNDL");
inline constexpr FourCC kTextLineType = MakeCode("TXLN");

// Callers and operations of ObjectMemory::Operate.
inline constexpr FourCC kCallerUser = MakeCode("USER");      // the GUI thread
inline constexpr FourCC kCallerRealTime = MakeCode("RLTM");  // the real-time side
inline constexpr FourCC kOperationNew = MakeCode("NEW");
inline constexpr FourCC kOperationShrink = MakeCode("SHR");
inline constexpr FourCC kOperationDelete = MakeCode("DEL");

// Phases of the bracket around a compaction.
inline constexpr FourCC kReorganizeInit = MakeCode("INIT");
inline constexpr FourCC kReorganizeExit = MakeCode("EXIT");

// Size argument of a NEW that asks for the largest block available.
inline constexpr std::int64_t kLargestBlock = -1;

inline constexpr std::uint32_t kMaxObjectTypes = 64;
inline constexpr std::uint32_t kTypeHashSlots = 1024;
inline constexpr std::uint32_t kDefaultHandleTableSize = 4096;
// Block alignment of both heaps: objects hold 64-bit pointers.
inline constexpr std::uint32_t kBlockAlignment = 8;
// A largest-block request from the top always leaves this much above it.
inline constexpr std::uint64_t kLargestBlockReserve = 65552;
// Largest heap area: links are 32-bit offsets.
inline constexpr std::uint64_t kMaxHeapBytes = 0xFFFF'FFF0u;

// Called for every block of the type that a compaction moved, after its bytes
// are at the new place. `oldData` is only an address to compare with: its
// bytes may already be overwritten. Runs while the heap is busy and must not
// call the heap.
using RelocationCallback = void (*)(ObjectMemory& heap, const void* oldData, void* newData);
// Returns true when the object at `data` is sound (used by CheckHeap).
using CheckCallback = bool (*)(const void* data);
// The object model's side of a compaction: called with kReorganizeInit
// before anything moves (false refuses the compaction) and kReorganizeExit
// afterwards.
using ReorganizeBracket = bool (*)(ObjectMemory& heap, FourCC phase);

// One registered type.
struct ObjectType {
  FourCC code = 0;
  std::uint32_t fixedSize = 0;  // enforced for pooled types only; 0 = any size
  bool pooled = false;          // freed blocks of the fixed size go to the pool
  std::uint32_t pool = 0;       // offset of the first pooled block, 0 = empty
  RelocationCallback relocate = nullptr;
  CheckCallback check = nullptr;
  std::uint32_t liveCount = 0;  // blocks handed out and not yet freed
};

// A handle is the address of one slot of a heap's handle table. A used slot
// holds the header of an `HNDL` block; the handle stays valid while the
// block moves. On this host a slot is 8 bytes, so a heap gets at most one
// slot per 8 bytes of its area.
using Handle = MemoryBlock**;

// Figures of ObjectMemory::Statistics (bytes; live and free include headers).
struct HeapStatistics {
  std::uint64_t total = 0;           // end - bottom
  std::uint64_t live = 0;            // live blocks
  std::uint64_t free = 0;            // free and pooled blocks
  std::uint64_t alignmentWaste = 0;  // rounding to the alignment, bottom's included
  std::uint64_t topFree = 0;         // end - top
};

// Operands of ObjectMemory::Operate: a NEW names a type and a size, a SHR a
// block and its new size, a DEL a block.
struct MemoryRequest {
  FourCC operation = 0;
  FourCC code = 0;
  MemoryBlock* block = nullptr;
  std::int64_t size = 0;

  static MemoryRequest New(FourCC code, std::int64_t size) { return {kOperationNew, code, nullptr, size}; }
  static MemoryRequest Shrink(MemoryBlock* block, std::int64_t newSize) {
    return {kOperationShrink, 0, block, newSize};
  }
  static MemoryRequest Delete(MemoryBlock* block) { return {kOperationDelete, 0, block, 0}; }
};

// The first three addresses of every `TXLN` block: where the owner keeps its
// first line, the previous line and the next line (data addresses).
struct TextLineLinks {
  TextLineLinks** ownerFirst;
  TextLineLinks* previous;
  TextLineLinks* next;
};
static_assert(std::is_trivially_copyable_v<TextLineLinks>);

// Hash slot (0 to 1023) of a type code.
constexpr std::uint32_t TypeHash(FourCC code) {
  const auto k = [code](int shift) { return static_cast<std::uint32_t>(((code >> shift) - 65) & 0xFF); };
  return (((k(0) * 32) | k(8)) ^ ((k(16) * 32) | k(24))) & (kTypeHashSlots - 1);
}

class ObjectMemory {
 public:
  ObjectMemory() = default;
  ObjectMemory(const ObjectMemory&) = delete;
  ObjectMemory& operator=(const ObjectMemory&) = delete;

  // Lays the handle table and an empty heap over [areaStart, areaEnd) and
  // registers `HNDL` and `TXLN`. Slots = min(handleTableSize, area / 8), at
  // least 1. The alignment is raised to kBlockAlignment at least and must be
  // a power of two; an area above kMaxHeapBytes is cut to that size. False
  // for an area too small for one slot or a failed registration.
  bool Init(void* areaStart, void* areaEnd, std::uint32_t alignment, bool reorganizeOnDemand,
            std::uint32_t handleTableSize = kDefaultHandleTableSize);
  // Forgets the area: every later operation fails until the next Init.
  void Reset();
  bool IsInitialized() const { return base_ != nullptr; }

  // Registers a type; false after error KRNL 182 (code `****`, 64 types
  // already, hash slot taken, or a pooled type without fixed size).
  bool RegisterType(FourCC code, std::uint32_t fixedSize, bool pooled, RelocationCallback relocate,
                    CheckCallback check = nullptr);
  // The record registered under `code`, or null.
  const ObjectType* FindType(FourCC code) const;
  // Blocks of the type handed out and not yet freed (0 for unknown types).
  std::uint32_t LiveCount(FourCC code) const;

  // The one entry of allocation: passes the busy counter, then performs
  // NEW / SHR / DEL. Result: the block's header, or null on failure.
  MemoryBlock* Operate(FourCC caller, const MemoryRequest& request);

  // Data-address forms of Operate. `size` kLargestBlock asks for the largest block.
  void* NewObject(FourCC code, std::int64_t size) { return NewObjectFor(kCallerUser, code, size); }
  void* NewObjectFor(FourCC caller, FourCC code, std::int64_t size);
  // A NEW whose data begins `pageOffset` bytes into a 4 KB page, the offset
  // rounded up to the heap's alignment (a wave read from a file lies page
  // for page like the file's data: the system copies each cached page onto
  // whole pages of the wave, its fastest copy). The bytes in front of it
  // stay free. The block is for writing whole at once: the pages of it that
  // no block ever lay on are asked of the system in one call, after the
  // operation (so the real-time side never waits for it), instead of one
  // fault per page as the writing first touches them. GUI thread only;
  // null when it does not fit or the type is pooled.
  void* NewObjectAtPageOffset(FourCC code, std::int64_t size, std::uint32_t pageOffset);
  bool ShrinkObject(void* data, std::int64_t newSize);
  // A null address is freed successfully.
  bool FreeObject(void* data) { return FreeObjectFor(kCallerUser, data); }
  bool FreeObjectFor(FourCC caller, void* data);

  // Handles (GUI thread only). NewHandle fails without a message when no
  // slot is free or the heap is full. FreeHandle(null) succeeds; a pointer
  // that is no slot of this heap is system error KRNL 774 and false.
  Handle NewHandle(std::int64_t size);
  bool ShrinkHandle(Handle handle, std::int64_t newSize);
  bool FreeHandle(Handle handle);
  bool IsHandle(const void* pointer) const;
  // True when any slot of the handle table is in use.
  bool HasUsedHandles() const;
  std::uint32_t HandleSlotCount() const { return handleCount_; }

  // Compacts the heap: asks the bracket, slides every live block down, calls
  // the relocation callbacks, empties the free list and the pools. False
  // when the bracket refused (nothing moved).
  bool Reorganize();
  // Developer test: copies every live block above the old top (relocating
  // it) and makes the old part one free block. False after KRNL 1198 when
  // the room above the top is smaller than the used part.
  bool MoveAllObjects();
  // Walks the heap: every live block has its registered type and passes the
  // type's check; every free and pooled link points at a free block; the
  // walk ends exactly at the top. False at the first fault.
  bool CheckHeap() const;
  void SetReorganizeBracket(ReorganizeBracket bracket) { bracket_ = bracket; }

  std::uint64_t TopFree() const;
  // Bytes of free and pooled blocks (headers included) + TopFree.
  std::uint64_t FreeBytes() const;
  HeapStatistics Statistics() const;
  // True for null, or when `data - 16` is an aligned header inside
  // [bottom, top) that carries `code`.
  bool IsObjectOfType(const void* data, FourCC code) const;

  // Sorted free list (on after Init); off pushes freed blocks on its front.
  void SetSortFreeList(bool on) { sortFreeList_ = on; }
  bool SortsFreeList() const { return sortFreeList_; }

  // The heap's shape, for start-up, tests and the memory figures.
  std::byte* Bottom() const { return bottom_; }
  std::byte* Top() const { return top_.load(std::memory_order_relaxed); }
  // The highest the top has been since Init: no block ever lay above it.
  std::byte* HighestTop() const { return highestTop_; }
  std::byte* End() const { return end_; }
  std::uint32_t Alignment() const { return alignment_; }
  bool ReorganizesOnDemand() const { return reorganizeOnDemand_; }

 private:
  friend class HeapCompactor;
  friend class HeapWalker;

  struct BusyScope;
  // The GUI thread's stock of one pooled type: a chain of free blocks like a
  // pool, and the NEWs minus DELs it served (added to the type's live count;
  // both wrap around, only their sum means anything).
  struct UserStock {
    std::uint32_t head = 0;  // offset of the first block, 0 = empty
    std::uint32_t tail = 0;  // offset of the last block
    std::uint32_t count = 0;
    std::uint32_t liveDelta = 0;
  };
  static constexpr std::uint32_t kUserStockBlocks = 64;
  static constexpr std::uint32_t kUserStockRefill = 32;
  static constexpr std::uint32_t kUserSerials = 256;
  MemoryBlock* NewFromUserStock(FourCC code, std::int64_t size);
  MemoryBlock* HandOutFromUserStock(ObjectType& type, FourCC caller);
  MemoryBlock* PopUserStock(UserStock& stock, FourCC code, std::uint32_t serial);
  std::int32_t UserTypeIndexOf(FourCC code);
  bool FreeToUserStock(MemoryBlock* block);
  UserStock& StockOf(const ObjectType& type);
  void RefillUserStock(ObjectType& type);
  void SpillFullUserStock(ObjectType& type);
  std::uint32_t NextSerial(FourCC caller);
  void SetTop(std::byte* top) {
    top_.store(top, std::memory_order_relaxed);
    if (reinterpret_cast<std::uintptr_t>(top) > reinterpret_cast<std::uintptr_t>(highestTop_)) highestTop_ = top;
  }

  MemoryBlock* OperateLocked(FourCC caller, const MemoryRequest& request);
  MemoryBlock* New(FourCC caller, FourCC code, std::int64_t size);
  MemoryBlock* NewLargest(FourCC caller, ObjectType& type);
  MemoryBlock* NewAtPageOffset(FourCC code, std::int64_t size, std::uint32_t pageOffset);
  MemoryBlock* FreeFront(MemoryBlock* block, std::uint32_t frontBytes);
  MemoryBlock* TakeFromFreeList(std::uint32_t size);
  MemoryBlock* TakeFromTop(std::uint64_t size);
  MemoryBlock* HandOut(MemoryBlock* block, ObjectType& type, std::uint32_t size, FourCC caller);
  MemoryBlock* Shrink(MemoryBlock* block, std::int64_t newSize);
  MemoryBlock* Delete(FourCC caller, MemoryBlock* block);
  void InsertFree(MemoryBlock* block);
  void UnlinkFree(MemoryBlock* previous, MemoryBlock* block);
  bool IsLastBlock(const MemoryBlock* block) const;
  bool IsBlockAddress(const void* header) const;
  bool CompactLocked();
  bool MoveAllLocked();
  void Relocate(FourCC code, const void* oldData, void* newData);
  void ForgetFreeBlocks();
  ObjectType* TypeOf(FourCC code);
  std::int32_t TypeIndexOf(FourCC code) const;  // -1 for an unregistered code

  std::byte* AlignUp(std::byte* address) const;
  std::uint32_t OffsetOf(const void* address) const {
    return static_cast<std::uint32_t>(static_cast<const std::byte*>(address) - base_);
  }
  MemoryBlock* BlockAt(std::uint32_t offset) const {
    return offset == 0 ? nullptr : reinterpret_cast<MemoryBlock*>(base_ + offset);
  }

  std::byte* base_ = nullptr;    // area start; links are offsets from here
  std::byte* bottom_ = nullptr;  // just after the handle table
  // First free byte above the last block. Changed only inside an operation;
  // the GUI thread's stock reads it outside one (relaxed: a live block of its
  // own always ends at or below it).
  std::atomic<std::byte*> top_{nullptr};
  std::byte* highestTop_ = nullptr;  // changed only inside an operation, as the top
  std::byte* end_ = nullptr;
  std::uint32_t alignment_ = kBlockAlignment;
  bool reorganizeOnDemand_ = false;
  bool sortFreeList_ = true;
  MemoryBlock** handles_ = nullptr;
  std::uint32_t handleCount_ = 0;
  std::uint32_t freeList_ = 0;
  std::array<ObjectType, kMaxObjectTypes> types_{};
  std::array<std::uint8_t, kTypeHashSlots> typeHash_{};  // type index + 1, 0 = empty
  std::uint32_t typeCount_ = 0;
  std::uint32_t serial_ = 0;
  // Serial numbers set aside for the GUI thread: [userSerial_, userSerialEnd_).
  std::uint32_t userSerial_ = 0;
  std::uint32_t userSerialEnd_ = 0;
  std::array<UserStock, kMaxObjectTypes> userStocks_{};
  // The GUI thread's last type and its index; `****` is never registered.
  FourCC lastUserType_ = kFreeBlockType;
  std::int32_t lastUserTypeIndex_ = -1;
  mutable std::atomic<std::uint32_t> busy_{0};  // operations running now
  ReorganizeBracket bracket_ = nullptr;
};

// Block and handle accessors (no heap needed).
FourCC ObjectTypeOf(const void* data);
std::uint32_t ObjectSize(const void* data);
std::uint32_t HandleSize(Handle handle);
// Data of a handle's block: valid until the next compaction of its heap.
void* HandleData(Handle handle);
inline void* HandleAddress(Handle handle) { return HandleData(handle); }

// The two program-wide heaps.
ObjectMemory& TheObjectMemory();
ObjectMemory& TheFrameMemory();

// Shut-down leak checks: KRNL 606 (object memory) and KRNL 1273 (frame
// memory) at level 0 when a handle slot is still in use. True when clean.
bool CheckHandleLeaks();
bool CheckFrameLeaks();

// Number of the last KRNL error this module reported (0 = none); tests and
// the developer tools read it.
std::int32_t LastObjectMemoryError();
void ClearLastObjectMemoryError();

}  // namespace velto
