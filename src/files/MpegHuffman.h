#pragma once
// Lookup tables built from the Huffman code tables: the decoder peeks a few
// bits, and either finds the value at once or a smaller table for the rest.
#include <cstdint>
#include <vector>

#include "files/MpegBitReader.h"
#include "files/MpegHuffmanTables.h"

namespace velto {

class HuffmanLookup {
 public:
  void Build(const HuffmanSource& source);
  bool Empty() const { return entries_.empty(); }
  // The next symbol: x in bits 4-7 and y in bits 0-3 (or v w x y for count1).
  int Decode(MpegBitReader& bits) const;

 private:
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
