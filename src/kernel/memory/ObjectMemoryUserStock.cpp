// The GUI thread's own stock of freed blocks of pooled types.
//
// A pooled NEW and DEL of the GUI thread would pay for the busy counter's
// atomic exchange twice, more than the whole work. The blocks of a stock are
// out of every other caller's reach (not in a pool, not in the free list,
// below the top), so the GUI thread takes and returns them without passing
// the counter. The real-time side keeps its guarantees: it never waits, and
// it never meets a block in a state the GUI thread is changing. What the
// stock cannot do (the last block, which lowers the top; a full stock; an
// empty one) goes through an operation, which also moves blocks between the
// stock and the type's pool in batches.
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryInternal.h"

namespace velto {

void* ObjectMemory::NewObjectFor(FourCC caller, FourCC code, std::int64_t size) {
  MemoryBlock* block = caller == kCallerUser ? NewFromUserStock(code, size) : nullptr;
  if (block == nullptr) block = Operate(caller, MemoryRequest::New(code, size));
  return block != nullptr ? block->Data() : nullptr;
}

bool ObjectMemory::FreeObjectFor(FourCC caller, void* data) {
  if (data == nullptr) return true;
  MemoryBlock* const block = MemoryBlock::Of(data);
  if (caller == kCallerUser && FreeToUserStock(block)) return true;
  return Operate(caller, MemoryRequest::Delete(block)) != nullptr;
}

ObjectMemory::UserStock& ObjectMemory::StockOf(const ObjectType& type) {
  return userStocks_[static_cast<std::size_t>(&type - types_.data())];
}

// Serial numbers stay unique: the GUI thread draws from a range set aside
// inside an operation, so its NEWs from the stock need no shared counter.
std::uint32_t ObjectMemory::NextSerial(FourCC caller) {
  if (caller != kCallerUser) return serial_++;
  if (userSerial_ == userSerialEnd_) {
    userSerial_ = serial_;
    serial_ += kUserSerials;
    userSerialEnd_ = serial_;
  }
  return userSerial_++;
}

MemoryBlock* ObjectMemory::NewFromUserStock(FourCC code, std::int64_t size) {
  const std::int32_t index = UserTypeIndexOf(code);
  if (index < 0) return nullptr;
  UserStock& stock = userStocks_[static_cast<std::uint32_t>(index)];
  // Only pooled types have a stock. Out of serial numbers: the operation
  // sets new ones aside.
  if (stock.head == 0 || size != types_[static_cast<std::uint32_t>(index)].fixedSize ||
      userSerial_ == userSerialEnd_) {
    return nullptr;
  }
  return PopUserStock(stock, code, userSerial_++);
}

MemoryBlock* ObjectMemory::PopUserStock(UserStock& stock, FourCC code, std::uint32_t serial) {
  MemoryBlock* const block = BlockAt(stock.head);
  stock.head = block->link;
  if (--stock.count == 0) stock.tail = 0;
  ++stock.liveDelta;
  *block = MemoryBlock{code, block->size, 0, serial};
  return block;
}

// Inside an operation: the stock's first block, or null when it is empty.
MemoryBlock* ObjectMemory::HandOutFromUserStock(ObjectType& type, FourCC caller) {
  UserStock& stock = StockOf(type);
  return stock.head != 0 ? PopUserStock(stock, type.code, NextSerial(caller)) : nullptr;
}

bool ObjectMemory::FreeToUserStock(MemoryBlock* block) {
  // The checks of an operation's DEL, in one comparison for the end: a block
  // that ends exactly at the top is the last one, and the top comes down only
  // inside an operation; one that ends above it is no block. The top only
  // ever stays above a live block, whatever the real-time side does meanwhile.
  // (An uninitialised heap has no bottom and no top: it fails here too.)
  const std::uintptr_t address = AddressOf(block);
  if ((address & (alignment_ - 1)) != 0 || address < AddressOf(bottom_)) return false;
  std::byte* const end = reinterpret_cast<std::byte*>(block) + kHeaderBytes + block->size;
  if (AddressOf(AlignUp(end)) >= AddressOf(Top())) return false;
  const std::int32_t index = UserTypeIndexOf(block->type);
  if (index < 0) return false;
  const ObjectType& type = types_[static_cast<std::uint32_t>(index)];
  UserStock& stock = userStocks_[static_cast<std::uint32_t>(index)];
  if (!type.pooled || block->size != type.fixedSize || stock.count >= kUserStockBlocks) return false;
  const std::uint32_t offset = OffsetOf(block);
  block->type = kFreeBlockType;
  block->link = stock.head;
  if (stock.head == 0) stock.tail = offset;
  stock.head = offset;
  ++stock.count;
  --stock.liveDelta;
  return true;
}

// The type of the GUI thread's last NEW or DEL is asked for again and again:
// it is remembered, which saves the hash.
std::int32_t ObjectMemory::UserTypeIndexOf(FourCC code) {
  if (code != lastUserType_) {
    lastUserTypeIndex_ = TypeIndexOf(code);
    lastUserType_ = code;
  }
  return lastUserTypeIndex_;
}

// Inside an operation: moves up to a batch of pooled blocks into the stock.
void ObjectMemory::RefillUserStock(ObjectType& type) {
  UserStock& stock = StockOf(type);
  if (stock.head != 0 || type.pool == 0) return;
  std::uint32_t last = type.pool;
  std::uint32_t count = 1;
  while (count < kUserStockRefill && BlockAt(last)->link != 0) {
    last = BlockAt(last)->link;
    ++count;
  }
  stock = UserStock{type.pool, last, count, stock.liveDelta};
  type.pool = BlockAt(last)->link;
  BlockAt(last)->link = 0;
}

// Inside an operation: a full stock goes to the front of the type's pool in
// one step, where every caller finds it.
void ObjectMemory::SpillFullUserStock(ObjectType& type) {
  UserStock& stock = StockOf(type);
  if (stock.count < kUserStockBlocks) return;
  BlockAt(stock.tail)->link = type.pool;
  type.pool = stock.head;
  stock = UserStock{0, 0, 0, stock.liveDelta};
}

}  // namespace velto
