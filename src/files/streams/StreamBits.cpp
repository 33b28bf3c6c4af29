// Bit reading and writing on any stream. Sequential streams keep the byte
// being read (the cache) and the bits being written (the accumulator); random
// access streams step back onto a partly used byte instead.
#include <algorithm>
#include <cstring>

#include "files/streams/Stream.h"

namespace velto {

namespace {

// Shifting a 32-bit value by 32 is undefined, so the full width has its own case; n = 5 gives 31.
std::uint32_t Mask(int n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

// The n bits starting `index` bits into the bytes, in the given bit order.
std::uint32_t FieldOf(const std::uint8_t* bytes, int index, int n, std::int32_t order) {
  // Five bytes are always loaded, since 32 bits starting at index 7 reach into a fifth. Callers
  // therefore pass arrays of five, zeroed beyond what they read.
  std::uint64_t word = 0;
  if (order != 0) {
    for (int i = 0; i < 5; ++i) word = (word << 8) | bytes[i];
    // Top bit first: byte 0xB4 with index 2 and n 3 is shifted right by 35, leaving 0x16, and the
    // mask keeps 6.
    return static_cast<std::uint32_t>(word >> (40 - index - n)) & Mask(n);
  }
  for (int i = 4; i >= 0; --i) word = (word << 8) | bytes[i];
  // Bottom bit first: the same 0xB4, index 2 and n 3 give 0x2D after the shift, and the mask keeps
  // 5.
  return static_cast<std::uint32_t>(word >> index) & Mask(n);
}

// Replaces the n bits starting `index` bits into the bytes.
void PutField(std::uint8_t* bytes, int index, int n, std::uint32_t value, std::int32_t order) {
  // Held in 64 bits because it is shifted by up to 39 places below.
  const std::uint64_t mask = Mask(n);
  std::uint64_t word = 0;
  const int shift = order != 0 ? 40 - index - n : index;
  if (order != 0) {
    for (int i = 0; i < 5; ++i) word = (word << 8) | bytes[i];
  } else {
    for (int i = 4; i >= 0; --i) word = (word << 8) | bytes[i];
  }
  // Clears the field, then sets it, leaving its neighbours as they were: top bit first, putting 5
  // at index 2, n 3 into 0xFF clears it to 0xC7 and gives 0xEF.
  word = (word & ~(mask << shift)) | ((value & mask) << shift);
  for (int i = 0; i < 5; ++i) {
    const int byteShift = order != 0 ? 8 * (4 - i) : 8 * i;
    bytes[i] = static_cast<std::uint8_t>(word >> byteShift);
  }
}

int Clamp(int n) { return std::clamp(n, 0, 32); }

}  // namespace

std::int32_t Stream::ReadBitIndex() const {
  return child_ != nullptr ? child_->ReadBitIndex() : readBitIndex_;
}

std::int32_t Stream::WriteBitIndex() const {
  if (child_ != nullptr) return child_->WriteBitIndex();
  // Random access has one index for both directions; only a sequential stream counts its waiting
  // output bits apart.
  return IsRandomAccess() ? readBitIndex_ : writeBitCount_;
}

std::uint32_t Stream::TakeBitsSequential(int n, bool consume) {
  std::uint8_t bytes[5] = {};
  const int index = readBitIndex_;
  int first = 0;
  int count = (n + 7) / 8;
  // Part of the first byte is still in the cache, so only the bytes after it are fetched: index 6
  // and n 10 use 2 cached bits and 15 / 8 = 1 new byte, while index 3 and n 3 need none.
  if (index != 0) {
    bytes[0] = static_cast<std::uint8_t>(readBitCache_);
    first = 1;
    count = (n + index - 1) / 8;
  }
  if (count > 0) {
    if (consume) Read(bytes + first, count);
    else Peek(bytes + first, count);
  }
  const std::uint32_t value = FieldOf(bytes, index, n, readBitOrder_);
  if (consume) {
    // index + n is at most 32, so this reaches bytes[4] at the furthest. When the field ends on a
    // byte boundary the new index is 0 and the cached value is not used.
    readBitCache_ = bytes[(index + n) / 8];
    readBitIndex_ = (index + n) % 8;
  }
  return value;
}

std::uint32_t Stream::TakeBitsRandom(int n, bool consume) {
  std::uint8_t bytes[5] = {};
  const int index = readBitIndex_;
  // The position stands on the partly used byte itself, so that byte is counted again: index 6 and
  // n 10 take 23 / 8 = 2 bytes.
  const int count = (index + n + 7) / 8;
  if (!consume) {
    Peek(bytes, count);
    return FieldOf(bytes, index, n, readBitOrder_);
  }
  const std::int32_t got = Read(bytes, count);
  // Returns to the last byte if some of its bits are still unread. After a short read that byte
  // was not reached, so there is nothing to step back over.
  if ((index + n) % 8 != 0 && got == count) SeekBy(-1);
  readBitIndex_ = (index + n) % 8;
  return FieldOf(bytes, index, n, readBitOrder_);
}

std::uint32_t Stream::ReadBits(int n) {
  if (child_ != nullptr) return child_->ReadBits(n);
  n = std::min(Clamp(n), 32 - readBitIndex_);
  if (n <= 0) return 0;
  return IsRandomAccess() ? TakeBitsRandom(n, true) : TakeBitsSequential(n, true);
}

std::uint32_t Stream::PeekBits(int n) {
  if (child_ != nullptr) return child_->PeekBits(n);
  n = std::min(Clamp(n), 32 - readBitIndex_);
  if (n <= 0) return 0;
  return IsRandomAccess() ? TakeBitsRandom(n, false) : TakeBitsSequential(n, false);
}

std::int32_t Stream::ReadBit() {
  if (child_ != nullptr) return child_->ReadBit();
  return static_cast<std::int32_t>(ReadBits(1));
}

std::int32_t Stream::PeekBit() {
  if (child_ != nullptr) return child_->PeekBit();
  return static_cast<std::int32_t>(PeekBits(1));
}

void Stream::SkipBits(std::int32_t n) {
  if (child_ != nullptr) return child_->SkipBits(n);
  if (n <= 0) return;
  // Counted from the start of the current byte, in 64 bits so that a large n plus the index cannot
  // overflow. Index 5 and n 14 end at 19: two whole bytes on, at bit 3.
  const std::int64_t end = static_cast<std::int64_t>(readBitIndex_) + n;
  const auto wholeBytes = static_cast<std::int32_t>(std::min<std::int64_t>(end / 8, INT32_MAX));
  const int newIndex = static_cast<int>(end % 8);
  if (IsRandomAccess()) {
    SeekBy(wholeBytes);
    readBitIndex_ = newIndex;
    return;
  }
  // The target lies within the cached byte, so nothing has to be read.
  if (readBitIndex_ != 0 && end < 8) {
    readBitIndex_ = newIndex;
    return;
  }
  // The position is already past the cached byte, so one byte less is skipped: in the example
  // above 1 byte is skipped and the next becomes the cache.
  const std::int32_t skip = wholeBytes - (readBitIndex_ != 0 ? 1 : 0);
  if (skip > 0) Read(nullptr, skip);
  readBitIndex_ = newIndex;
  if (newIndex != 0) {
    // Starts at 0, so the cache has a defined value even if the read delivers nothing.
    std::uint8_t byte = 0;
    Read(&byte, 1);
    readBitCache_ = byte;
  }
}

void Stream::AlignRead() {
  if (child_ != nullptr) return child_->AlignRead();
  // The outer remainder turns 8 into 0, so an aligned stream does not lose a byte; index 3 skips
  // 5.
  SkipBits((8 - readBitIndex_) % 8);
}

std::int32_t Stream::PeekPadded(std::uint8_t* bytes, std::int32_t count) {
  const std::int32_t savedFill = fillByte_;
  // Bytes past the end then come back as the pad pattern, which is what the untouched bits of a
  // newly added byte will hold.
  fillByte_ = padBit_ & 0xFF;
  const std::int32_t got = Peek(bytes, count);
  fillByte_ = savedFill;
  return got;
}

std::int32_t Stream::PutBitsRandom(std::uint32_t value, int n) {
  std::uint8_t bytes[5] = {};
  const int index = readBitIndex_;
  const int count = (index + n + 7) / 8;
  // The bytes are read first because a write covers whole bytes, and the bits on both sides of the
  // field must survive it.
  PeekPadded(bytes, count);
  PutField(bytes, index, n, value, readBitOrder_);
  const bool ok = Write(bytes, count) == count;
  readBitIndex_ = (index + n) % 8;
  if (readBitIndex_ != 0 && ok) SeekBy(-1);
  return ok ? 1 : 0;
}

std::int32_t Stream::PutBitsSequential(std::uint32_t value, int n) {
  // Stray high bits of the value would otherwise land in places that belong to neighbouring bits.
  value &= Mask(n);
  std::uint8_t bytes[8] = {};
  const int count = writeBitCount_;
  if (writeBitOrder_ != 0) {
    // Places the value straight after the waiting bits: with 3 waiting and n 7 the shift is 54,
    // leaving the top 3 bits free for them.
    const std::uint64_t word = static_cast<std::uint64_t>(value) << (64 - count - n);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (56 - 8 * i));
  } else {
    const std::uint64_t word = static_cast<std::uint64_t>(value) << count;
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  bytes[0] = static_cast<std::uint8_t>(bytes[0] | writeBitAccumulator_);
  const int total = count + n;
  // Only full bytes go out: 3 waiting bits and 7 new ones write one byte and leave 2 waiting. The
  // total is at most 7 + 32 = 39, so bytes[whole] stays inside the array.
  const int whole = total / 8;
  const bool ok = whole == 0 || Write(bytes, whole) == whole;
  // The leftover moves on whether or not Write took every byte; the result tells the caller which
  // it was.
  writeBitAccumulator_ = bytes[whole];
  writeBitCount_ = total % 8;
  return ok ? 1 : 0;
}

std::int32_t Stream::WriteBits(std::uint32_t value, int n) {
  if (child_ != nullptr) return child_->WriteBits(value, n);
  if (!IsWritable()) return 0;
  n = Clamp(n);
  // Writing no bits counts as success, but only on a stream that is writable.
  if (n == 0) return 1;
  if (IsRandomAccess()) {
    n = std::min(n, 32 - readBitIndex_);
    return PutBitsRandom(value, n);
  }
  return PutBitsSequential(value, n);
}

std::int32_t Stream::WriteBit(std::int32_t bit) {
  if (child_ != nullptr) return child_->WriteBit(bit);
  return WriteBits(bit != 0 ? 1u : 0u, 1);
}

std::int32_t Stream::FlushBits() {
  if (child_ != nullptr) return child_->FlushBits();
  if (IsRandomAccess()) {
    if (readBitIndex_ != 0) {
      // The partly filled byte was already written by PutBitsRandom, so finishing it only means
      // moving past it.
      SeekBy(1);
      readBitIndex_ = 0;
    }
    return 1;
  }
  if (writeBitCount_ == 0) return 1;
  // With 3 bits waiting, 5 are added; the total of 8 makes WriteBits send the byte and leaves
  // nothing waiting.
  const int rest = 8 - writeBitCount_;
  return WriteBits(static_cast<std::uint32_t>(padBit_), rest);
}

}  // namespace velto
