#pragma once
// Most-significant-first bit reading over a byte area of the decoder. The
// area has at least kMpegBitPadding zero bytes behind its capacity, and the
// position never passes the capacity, so no read leaves the area.
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kMpegBitPadding = 8;

struct MpegBitReader {
  const std::uint8_t* data = nullptr;
  std::int32_t capacityBits = 0;  // bits of the area before its padding
  std::int32_t position = 0;      // bit index

  void Set(const std::uint8_t* area, std::int32_t capacityBytes, std::int32_t bit) {
    data = area;
    capacityBits = capacityBytes * 8;
    position = bit;
    Clamp();
  }
  void Clamp() {
    if (position > capacityBits) position = capacityBits;
    if (position < 0) position = 0;
  }
  // Up to 24 bits at the position, unconsumed.
  std::uint32_t Peek(int n) const {
    const std::uint8_t* p = data + (position >> 3);
    const std::uint32_t word = (static_cast<std::uint32_t>(p[0]) << 24) |
                               (static_cast<std::uint32_t>(p[1]) << 16) |
                               (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
    return (word << (position & 7)) >> (32 - n);
  }
  void Skip(int n) {  // n >= 0
    position += n;
    if (position > capacityBits) position = capacityBits;
  }
  std::uint32_t Read(int n) {
    if (n <= 0) return 0;
    if (n <= 24) {
      const std::uint32_t value = Peek(n);
      Skip(n);
      return value;
    }
    std::uint32_t value = 0;
    while (n > 24) {  // wider fields come in pieces
      value = (value << 16) | Peek(16);
      Skip(16);
      n -= 16;
    }
    value = (value << n) | Peek(n);
    Skip(n);
    return value;
  }
  std::uint32_t ReadBit() { return Read(1); }
};

// The same reading for long runs of short fields (the Huffman data of a
// granule): up to 64 bits of the area wait in a register, refilled eight
// bytes at a time, instead of four bytes gathered for every field. Bits past
// the area's capacity read as zeros; Finish() hands the position back to the
// reader, clamped like its own.
class MpegBitCache {
 public:
  explicit MpegBitCache(const MpegBitReader& reader)
      : data_(reader.data),
        next_(reader.position >> 3),
        end_(reader.capacityBits >> 3),
        start_(reader.position) {
    Refill();
    Skip(reader.position & 7);
    used_ = 0;
  }
  // Up to 32 bits at the position, unconsumed; n >= 1.
  std::uint32_t Peek(int n) {
    if (have_ < n) Refill();
    return static_cast<std::uint32_t>(cache_ >> (64 - n));
  }
  void Skip(int n) {  // n <= the bits just peeked
    cache_ <<= n;
    have_ -= n;
    used_ += n;
  }
  std::uint32_t Read(int n) {
    if (n <= 0) return 0;
    const std::uint32_t value = Peek(n);
    Skip(n);
    return value;
  }
  std::uint32_t ReadBit() { return Read(1); }
  // Makes sure at least n bits (n <= 57) wait in the register, so that the
  // peeks and reads of a group of fields need no refill check each.
  void Reserve(int n) {
    if (have_ < n) Refill();
  }
  // Up to 32 of the bits reserved, unconsumed.
  std::uint32_t PeekReserved(int n) const { return static_cast<std::uint32_t>(cache_ >> (64 - n)); }
  std::uint32_t ReadReserved(int n) {
    const std::uint32_t value = PeekReserved(n);
    Skip(n);
    return value;
  }
  std::int32_t Position() const {
    const std::int64_t at = static_cast<std::int64_t>(start_) + used_;
    return static_cast<std::int32_t>(at < end_ * 8 ? at : std::int64_t{end_} * 8);
  }
  void Finish(MpegBitReader& reader) const { reader.position = Position(); }

 private:
  // Tops the register up to at least 57 bits. A whole eight-byte load also
  // brings the first bits of a byte it does not count; the next load puts the
  // same bits in the same place, so they may stay.
  void Refill() {
    if (next_ + 8 <= end_) {
      std::uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = (word << 8) | data_[next_ + i];
      cache_ |= word >> have_;
      const int bytes = (64 - have_) >> 3;
      next_ += bytes;
      have_ += 8 * bytes;
      return;
    }
    for (; have_ <= 56; have_ += 8, ++next_) {
      const std::uint64_t byte = next_ < end_ ? data_[next_] : 0;
      cache_ |= byte << (56 - have_);
    }
  }

  const std::uint8_t* data_;
  std::int32_t next_;  // the next byte to load
  std::int32_t end_;   // bytes of the area before its padding
  std::int32_t start_;
  std::int64_t used_ = 0;
  std::uint64_t cache_ = 0;  // the next bits, most significant first
  int have_ = 0;             // how many of them are counted
};

// Reading from bits reserved in the cache, for the code lookups.
struct ReservedBits {
  MpegBitCache& cache;
  std::uint32_t Peek(int n) const { return cache.PeekReserved(n); }
  void Skip(int n) const { cache.Skip(n); }
};

}  // namespace velto
