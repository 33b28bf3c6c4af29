#pragma once
// Lookup tables built from the Huffman code tables: the decoder peeks a few
// bits, and either finds the value at once or a smaller table for the rest.
#include <cstdint>
#include <vector>

#include "files/mp3/MpegBitReader.h"
#include "files/mp3/MpegHuffmanTables.h"

namespace velto {

class HuffmanLookup {
 public:
  void Build(const HuffmanSource& source);
  bool Empty() const { return entries_.empty(); }
  // The next symbol: x in bits 4-7 and y in bits 0-3 (or v w x y for count1).
  template <class Bits>
  int Decode(Bits& bits) const {
    if (entries_.empty()) return 0;
    const std::uint32_t* entries = entries_.data();
    int width = rootBits_;
    std::uint32_t entry = entries[bits.Peek(width)];
    while ((entry & kLeaf) == 0) {  // a longer code goes on in a sub-table
      bits.Skip(width);
      width = static_cast<int>(entry & 0xFF);
      entry = entries[(entry >> 8) + bits.Peek(width)];
    }
    bits.Skip(static_cast<int>((entry >> 16) & 0xFF));
    return static_cast<int>(entry & 0xFFFF);
  }

 private:
  // Entry layout: leaf = bit 31 set, length in bits 16-23, symbol in bits
  // 0-15; link = offset of the sub-table in bits 8-30, its width in bits 0-7.
  static constexpr std::uint32_t kLeaf = 0x80000000u;
  struct Code {
    std::uint32_t bits;
    int length;
    int symbol;
  };
  std::uint32_t BuildLevel(const std::vector<Code>& codes, int levelBits);
  std::vector<std::uint32_t> entries_;
  int rootBits_ = 0;
};

// The lookups of all 32 pair tables and both count1 tables, built once.
struct HuffmanSet {
  HuffmanLookup pairs[32];
  HuffmanLookup quads[2];
};
const HuffmanSet& TheHuffmanSet();

}  // namespace velto
